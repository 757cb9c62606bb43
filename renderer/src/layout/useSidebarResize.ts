import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { isNarrowLayout } from './viewport';
import {
  MIN_SIDEBAR_WIDTH,
  SIDEBAR_KEY_STEP,
  SIDEBAR_KEY_STEP_LARGE,
  clampSidebarWidth,
  readStoredSidebarWidth,
  sidebarMaxWidth,
  storeSidebarWidth,
} from './sidebarWidth';

function setWidthProperty(element: HTMLElement | null, width: number): void {
  element?.style.setProperty('--sidebar-width', `${width}px`);
}

export function useSidebarResize() {
  const workspaceRef = useRef<HTMLElement | null>(null);
  const [sidebarWidth, setSidebarWidth] = useState(readStoredSidebarWidth);
  const [isResizingSidebar, setIsResizingSidebar] = useState(false);
  const widthRef = useRef(sidebarWidth);
  widthRef.current = sidebarWidth;
  const endDrag = useRef<(() => void) | null>(null);

  const getSidebarMaxWidth = useCallback(
    () => sidebarMaxWidth(workspaceRef.current?.clientWidth ?? 0, window.innerWidth),
    [],
  );
  const clamp = useCallback((width: number) => clampSidebarWidth(width, getSidebarMaxWidth()), [getSidebarMaxWidth]);

  // Clamp after the first render and whenever the window changes size.
  useLayoutEffect(() => {
    const reclamp = () => setSidebarWidth((width) => clamp(width));
    reclamp();
    window.addEventListener('resize', reclamp);
    return () => window.removeEventListener('resize', reclamp);
  }, [clamp]);

  useLayoutEffect(() => {
    storeSidebarWidth(sidebarWidth);
    setWidthProperty(workspaceRef.current, sidebarWidth);
  }, [sidebarWidth]);

  // A drag still running when the component goes away.
  useEffect(() => () => endDrag.current?.(), []);

  const startSidebarResize = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      if (event.button !== 0 || isNarrowLayout(workspaceRef.current) || endDrag.current) return;
      const handle = event.currentTarget;
      const pointerId = event.pointerId;
      const startX = event.clientX;
      const startWidth = widthRef.current;
      let wanted = startWidth;
      let drawn: number | null = null;
      let frame = 0;

      const body = document.body.style;
      const previousCursor = body.cursor;
      const previousUserSelect = body.userSelect;
      body.cursor = 'col-resize';
      body.userSelect = 'none';

      const onMove = (move: globalThis.PointerEvent) => {
        if (move.pointerId !== pointerId) return;
        wanted = startWidth + (move.clientX - startX);
        if (frame !== 0) return;
        frame = requestAnimationFrame(() => {
          frame = 0;
          drawn = clamp(wanted);
          // Straight into the custom property: no re-render while dragging.
          setWidthProperty(workspaceRef.current, drawn);
        });
      };
      const cleanUp = () => {
        if (frame !== 0) cancelAnimationFrame(frame);
        frame = 0;
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onEnd);
        window.removeEventListener('pointercancel', onEnd);
        body.cursor = previousCursor;
        body.userSelect = previousUserSelect;
        endDrag.current = null;
      };
      function onEnd(end: globalThis.PointerEvent) {
        if (end.pointerId !== pointerId) return;
        cleanUp();
        const finalWidth = clamp(drawn ?? startWidth);
        setWidthProperty(workspaceRef.current, finalWidth);
        setSidebarWidth(finalWidth);
        setIsResizingSidebar(false);
      }

      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onEnd);
      window.addEventListener('pointercancel', onEnd);
      endDrag.current = cleanUp;
      try {
        handle.setPointerCapture(pointerId);
      } catch {
        // The pointer may already be gone; the window listeners still end the drag.
      }
      setIsResizingSidebar(true);
      event.preventDefault();
    },
    [clamp],
  );

  const handleSidebarResizerKeyDown = useCallback(
    (event: KeyboardEvent<HTMLElement>) => {
      const step = event.shiftKey ? SIDEBAR_KEY_STEP_LARGE : SIDEBAR_KEY_STEP;
      let change: ((width: number) => number) | null = null;
      switch (event.key) {
        case 'ArrowLeft':
          change = (width) => width - step;
          break;
        case 'ArrowRight':
          change = (width) => width + step;
          break;
        case 'Home':
          change = () => MIN_SIDEBAR_WIDTH;
          break;
        case 'End':
          change = () => getSidebarMaxWidth();
          break;
        default:
          return;
      }
      event.preventDefault();
      const apply = change;
      setSidebarWidth((width) => clamp(apply(width)));
    },
    [clamp, getSidebarMaxWidth],
  );

  return {
    workspaceRef,
    sidebarWidth,
    isResizingSidebar,
    getSidebarMaxWidth,
    startSidebarResize,
    handleSidebarResizerKeyDown,
  };
}
