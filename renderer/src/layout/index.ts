export * from './sidebarWidth';
export * from './viewport';
export { useSidebarResize } from './useSidebarResize';
export { useWidthRule } from './useWidthRule';
