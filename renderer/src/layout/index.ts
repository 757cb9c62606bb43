export * from './sidebarWidth';
export * from './viewport';
export * from './scrollToShow';
export { useSidebarResize } from './useSidebarResize';
export { useWidthRule } from './useWidthRule';
