export * from './dates';
export * from './caseRules';
export * from './search';
export * from './presets';
export * from './filters';
export * from './statusKind';
export { StatusBadge } from './StatusBadge';
export { useCaseFilters, type CaseFiltersResult, type ListTab, type UseCaseFiltersInput } from './useCaseFilters';
