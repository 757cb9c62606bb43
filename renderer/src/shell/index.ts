export { invoke } from './invoke';
export { listen, type UnlistenFn, type EventHandler } from './event';
export type { ShellEvent, ShellPageInterface } from './shellInterface';
