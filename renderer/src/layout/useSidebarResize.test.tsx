import { act, fireEvent, render } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setLayoutWidth, setWindowWidth } from '../../test/stubs';
import { SIDEBAR_WIDTH_STORAGE_KEY } from './sidebarWidth';
import { useSidebarResize } from './useSidebarResize';

type Resize = ReturnType<typeof useSidebarResize>;
let resize: Resize;
let renders = 0;
const layout = { workspace: 1280 };

function Harness() {
  resize = useSidebarResize();
  renders += 1;
  const { workspaceRef } = resize;
  return (
    <main
      className="workspace"
      data-testid="workspace"
      ref={(element) => {
        if (element) setLayoutWidth(element, layout.workspace);
        workspaceRef.current = element;
      }}
    >
      <button
        type="button"
        role="separator"
        aria-label="Resize case list sidebar"
        onPointerDown={resize.startSidebarResize}
        onKeyDown={resize.handleSidebarResizerKeyDown}
      />
    </main>
  );
}

function renderHarness(stored?: string) {
  if (stored !== undefined) window.localStorage.setItem(SIDEBAR_WIDTH_STORAGE_KEY, stored);
  const view = render(<Harness />);
  return {
    workspace: view.getByTestId('workspace'),
    resizer: view.getByRole('separator'),
    unmount: view.unmount,
  };
}

const storedWidth = () => window.localStorage.getItem(SIDEBAR_WIDTH_STORAGE_KEY);
const drawnWidth = (workspace: HTMLElement) => workspace.style.getPropertyValue('--sidebar-width');

beforeEach(() => {
  layout.workspace = 1280;
  renders = 0;
});

describe('stored width', () => {
  it.each([
    [undefined, 760],
    ['5000', 952],
    ['0', 420],
    ['600', 600],
    ['600.5', 600.5],
    ['abc', 760],
    ['', 760],
    ['Infinity', 760],
    ['12px', 760],
  ])('stored %j starts at %i', (stored, expected) => {
    const { workspace } = renderHarness(stored);
    expect(resize.sidebarWidth).toBe(expected);
    expect(storedWidth()).toBe(String(expected));
    expect(drawnWidth(workspace)).toBe(`${expected}px`);
  });

  it('uses the window width while the workspace has none', () => {
    layout.workspace = 0;
    window.innerWidth = 1000;
    renderHarness('5000');
    expect(resize.sidebarWidth).toBe(672);
    expect(resize.getSidebarMaxWidth()).toBe(672);
  });

  it('starts even when the storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    renderHarness();
    expect(resize.sidebarWidth).toBe(760);
  });
});

describe('window resize', () => {
  it('narrows the sidebar with the window, never below 420, and does not widen it back', () => {
    const { workspace } = renderHarness();
    const resizeTo = (width: number) =>
      act(() => {
        layout.workspace = width;
        setLayoutWidth(workspace, width);
        setWindowWidth(width);
      });
    resizeTo(1000);
    expect(resize.sidebarWidth).toBe(672);
    resizeTo(600);
    expect(resize.sidebarWidth).toBe(420);
    expect(resize.getSidebarMaxWidth()).toBe(420);
    resizeTo(1600);
    expect(resize.sidebarWidth).toBe(420);
    expect(storedWidth()).toBe('420');
  });
});

describe('keys', () => {
  it.each<[string, Array<[string, boolean?]>, number]>([
    ['Home, then Shift with Right', [['Home'], ['ArrowRight', true]], 468],
    ['Right', [['ArrowRight']], 780],
    ['Left with Shift', [['ArrowLeft', true]], 712],
    ['End', [['End']], 952],
    ['End, then Right', [['End'], ['ArrowRight']], 952],
    ['Home, then Left', [['Home'], ['ArrowLeft']], 420],
  ])('%s gives %i', (_label, keys, expected) => {
    const { resizer } = renderHarness();
    for (const [key, shiftKey = false] of keys) {
      expect(fireEvent.keyDown(resizer, { key, shiftKey })).toBe(false);
    }
    expect(resize.sidebarWidth).toBe(expected);
    expect(storedWidth()).toBe(String(expected));
  });

  it('lets other keys pass', () => {
    const { resizer } = renderHarness();
    expect(fireEvent.keyDown(resizer, { key: 'Enter' })).toBe(true);
    expect(fireEvent.keyDown(resizer, { key: 'ArrowUp' })).toBe(true);
    expect(resize.sidebarWidth).toBe(760);
  });
});

describe('drag', () => {
  let frames: Map<number, FrameRequestCallback>;
  let nextFrame: number;

  beforeEach(() => {
    frames = new Map();
    nextFrame = 1;
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => {
      frames.set(nextFrame, callback);
      return nextFrame++;
    });
    vi.spyOn(window, 'cancelAnimationFrame').mockImplementation((id) => {
      frames.delete(id);
    });
  });

  const runFrames = () =>
    act(() => {
      const pending = [...frames.values()];
      frames.clear();
      for (const callback of pending) callback(performance.now());
    });
  const move = (clientX: number, pointerId = 1) =>
    act(() => {
      window.dispatchEvent(new PointerEvent('pointermove', { clientX, pointerId }));
    });
  const release = (type: 'pointerup' | 'pointercancel' = 'pointerup', pointerId = 1) =>
    act(() => {
      window.dispatchEvent(new PointerEvent(type, { pointerId }));
    });
  const press = (resizer: HTMLElement, options: { button?: number; clientX?: number } = {}) =>
    fireEvent.pointerDown(resizer, { button: 0, clientX: 500, pointerId: 1, ...options });

  it('draws at most once per frame without re-rendering, and stores once at the end', () => {
    const { workspace, resizer } = renderHarness();
    expect(press(resizer)).toBe(false);
    expect(resize.isResizingSidebar).toBe(true);
    expect(resizer.hasPointerCapture(1)).toBe(true);
    expect(document.body.style.cursor).toBe('col-resize');
    expect(document.body.style.userSelect).toBe('none');

    const rendersBefore = renders;
    move(450);
    move(400);
    expect(window.requestAnimationFrame).toHaveBeenCalledTimes(1);
    runFrames();
    expect(drawnWidth(workspace)).toBe('660px');
    move(-2000);
    runFrames();
    expect(drawnWidth(workspace)).toBe('420px');
    move(5000);
    runFrames();
    expect(drawnWidth(workspace)).toBe('952px');
    expect(renders).toBe(rendersBefore);
    expect(storedWidth()).toBe('760');

    release();
    expect(resize.sidebarWidth).toBe(952);
    expect(resize.isResizingSidebar).toBe(false);
    expect(storedWidth()).toBe('952');
    expect(document.body.style.cursor).toBe('');
    expect(document.body.style.userSelect).toBe('');
  });

  it('keeps the starting width when released before a frame was drawn', () => {
    const { workspace, resizer } = renderHarness('700');
    press(resizer);
    move(900);
    release('pointercancel');
    expect(window.cancelAnimationFrame).toHaveBeenCalledTimes(1);
    expect(frames.size).toBe(0);
    expect(resize.sidebarWidth).toBe(700);
    expect(drawnWidth(workspace)).toBe('700px');
  });

  it('ignores other pointers while a drag runs', () => {
    const { resizer } = renderHarness();
    press(resizer);
    move(600, 2);
    release('pointerup', 2);
    expect(resize.isResizingSidebar).toBe(true);
    expect(frames.size).toBe(0);
    release();
    expect(resize.isResizingSidebar).toBe(false);
  });

  it.each([
    ['a secondary button', 1280, 2],
    ['a narrow window', 860, 0],
  ])('starts nothing with %s', (_label, windowWidth, button) => {
    window.innerWidth = windowWidth;
    const { resizer } = renderHarness();
    expect(press(resizer, { button })).toBe(true);
    move(100);
    release();
    expect(resize.isResizingSidebar).toBe(false);
    expect(frames.size).toBe(0);
    expect(document.body.style.cursor).toBe('');
  });

  it('ends a running drag when unmounted', () => {
    const { resizer, unmount } = renderHarness();
    press(resizer);
    move(700);
    unmount();
    expect(frames.size).toBe(0);
    expect(document.body.style.cursor).toBe('');
  });
});
