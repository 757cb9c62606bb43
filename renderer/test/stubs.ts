import { vi } from 'vitest';
// Small stand-ins for what jsdom lacks: media queries, ResizeObserver, pointer capture, layout sizes.
type ChangeListener = (event: MediaQueryListEvent) => void;

const explicitMatches = new Map<string, boolean>();
const lists = new Set<FakeMediaQueryList>();

function evaluate(query: string): boolean {
  const explicit = explicitMatches.get(query);
  if (explicit !== undefined) return explicit;
  const maxWidth = /^\(max-width:\s*(\d+)px\)$/.exec(query);
  if (maxWidth) return window.innerWidth <= Number(maxWidth[1]);
  return false;
}

class FakeMediaQueryList {
  readonly media: string;
  matches: boolean;
  onchange: ChangeListener | null = null;
  private readonly listeners = new Set<ChangeListener>();

  constructor(media: string) {
    this.media = media;
    this.matches = evaluate(media);
    lists.add(this);
  }

  addEventListener(type: string, listener: ChangeListener) {
    if (type === 'change') this.listeners.add(listener);
  }

  removeEventListener(type: string, listener: ChangeListener) {
    if (type === 'change') this.listeners.delete(listener);
  }

  addListener(listener: ChangeListener) {
    this.listeners.add(listener);
  }

  removeListener(listener: ChangeListener) {
    this.listeners.delete(listener);
  }

  listenerCount() {
    return this.listeners.size;
  }

  refresh() {
    const next = evaluate(this.media);
    if (next === this.matches) return;
    this.matches = next;
    const event = { matches: next, media: this.media } as MediaQueryListEvent;
    this.onchange?.(event);
    for (const listener of [...this.listeners]) listener(event);
  }
}

function refreshAll() {
  for (const list of lists) list.refresh();
}

/** Makes a media query match or not, notifying its listeners as a browser would. */
export function setMediaMatches(query: string, matches: boolean) {
  explicitMatches.set(query, matches);
  refreshAll();
}

/** Number of change listeners registered for a query. */
export function mediaListenerCount(query: string): number {
  let count = 0;
  for (const list of lists) if (list.media === query) count += list.listenerCount();
  return count;
}

/** Resizes the window: innerWidth, width media queries and the resize event. */
export function setWindowWidth(width: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, writable: true, value: width });
  refreshAll();
  window.dispatchEvent(new Event('resize'));
}

const layoutWidths = new WeakMap<Element, number>();

/** Gives an element a layout width (jsdom lays nothing out). */
export function setLayoutWidth(element: Element, width: number) {
  layoutWidths.set(element, width);
}

const observers = new Set<FakeResizeObserver>();

class FakeResizeObserver {
  private readonly targets = new Set<Element>();

  constructor(private readonly callback: ResizeObserverCallback) {}

  observe(target: Element) {
    this.targets.add(target);
    observers.add(this);
  }

  unobserve(target: Element) {
    this.targets.delete(target);
  }

  disconnect() {
    this.targets.clear();
    observers.delete(this);
  }

  notify(target: Element) {
    if (!this.targets.has(target)) return;
    const width = layoutWidths.get(target) ?? 0;
    const entry = { target, contentRect: { width } } as unknown as ResizeObserverEntry;
    this.callback([entry], this as unknown as ResizeObserver);
  }
}

/** Gives an element a new layout width and tells its resize observers, as a browser would. */
export function resizeElement(element: Element, width: number) {
  layoutWidths.set(element, width);
  for (const observer of [...observers]) observer.notify(element);
}

/** Idle time that never comes, as on a busy machine right after a load; undone after each test. */
export function stallIdleTime() {
  vi.stubGlobal('requestIdleCallback', () => 1);
  vi.stubGlobal('cancelIdleCallback', () => undefined);
}

const captured = new WeakMap<Element, Set<number>>();

export function installStubs() {
  Object.defineProperty(window, 'matchMedia', {
    configurable: true,
    writable: true,
    value: (query: string) => new FakeMediaQueryList(query),
  });
  Object.defineProperty(window, 'ResizeObserver', { configurable: true, writable: true, value: FakeResizeObserver });
  Object.defineProperty(HTMLElement.prototype, 'clientWidth', {
    configurable: true,
    get(this: Element) {
      return layoutWidths.get(this) ?? 0;
    },
  });
  Element.prototype.setPointerCapture = function setPointerCapture(this: Element, id: number) {
    const ids = captured.get(this) ?? new Set<number>();
    ids.add(id);
    captured.set(this, ids);
  };
  Element.prototype.releasePointerCapture = function releasePointerCapture(this: Element, id: number) {
    captured.get(this)?.delete(id);
  };
  Element.prototype.hasPointerCapture = function hasPointerCapture(this: Element, id: number) {
    return captured.get(this)?.has(id) ?? false;
  };
}

export function resetStubs() {
  explicitMatches.clear();
  observers.clear();
  lists.clear();
  Object.defineProperty(window, 'innerWidth', { configurable: true, writable: true, value: 1280 });
}
