// The column picker and the header filter menus: which is open, where the menu stands, what closes them.
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { HeaderFilterId } from './columns';
import { headerMenuPosition, type MenuPosition } from './headerMenuPosition';

/** Presses inside these elements leave the popovers open. */
const INSIDE_SELECTOR = '.headerFilterMenu, .listHeaderFilter, .columnPicker';

export function useTablePopovers(listRef: RefObject<HTMLElement | null>) {
  const [openFilter, setOpenFilter] = useState<HeaderFilterId | null>(null);
  const [endAligned, setEndAligned] = useState(false);
  const [position, setPosition] = useState<MenuPosition | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const anchorRef = useRef<HTMLElement | null>(null);

  const closeMenu = useCallback(() => {
    setOpenFilter(null);
    setPosition(null);
  }, []);

  const closeAll = useCallback(() => {
    closeMenu();
    setPickerOpen(false);
  }, [closeMenu]);

  const toggleFilter = useCallback(
    (filterId: HeaderFilterId, alignEnd: boolean, button: HTMLElement) => {
      setPickerOpen(false);
      setEndAligned(alignEnd);
      anchorRef.current = button;
      if (openFilter === filterId) {
        closeMenu();
        return;
      }
      setOpenFilter(filterId);
      setPosition(headerMenuPosition(button.getBoundingClientRect(), alignEnd, window.innerWidth));
    },
    [openFilter, closeMenu],
  );

  const togglePicker = useCallback(() => {
    closeMenu();
    setPickerOpen((open) => !open);
  }, [closeMenu]);

  // The menu follows its button when the window resizes or the list scrolls.
  useEffect(() => {
    if (openFilter === null) return undefined;
    const place = () => {
      const button = anchorRef.current;
      if (button) setPosition(headerMenuPosition(button.getBoundingClientRect(), endAligned, window.innerWidth));
    };
    const list = listRef.current;
    window.addEventListener('resize', place);
    list?.addEventListener('scroll', place, { passive: true });
    return () => {
      window.removeEventListener('resize', place);
      list?.removeEventListener('scroll', place);
    };
  }, [openFilter, endAligned, listRef]);

  const anyOpen = openFilter !== null || pickerOpen;
  useEffect(() => {
    if (!anyOpen) return undefined;
    const onPress = (event: PointerEvent) => {
      const target = event.target;
      if (target instanceof Element && target.closest(INSIDE_SELECTOR)) return;
      closeAll();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') closeAll();
    };
    document.addEventListener('pointerdown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [anyOpen, closeAll]);

  return { openFilter, position, pickerOpen, toggleFilter, togglePicker, closeMenu, closePicker: () => setPickerOpen(false) };
}
