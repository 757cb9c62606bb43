export * from './sidebarWidth';
export * from './viewport';
export { useSidebarResize } from './useSidebarResize';
