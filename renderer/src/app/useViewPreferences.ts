import { useLayoutEffect, useState } from 'react';
import { applyUiScale, readStoredUiScale } from './uiScale';
import { readStoredViewMode, storeViewMode, type DetailViewMode } from './viewMode';

/** The interface zoom and the view mode, written to the page and to storage on every change. */
export function useViewPreferences() {
  const [uiScale, setUiScale] = useState(readStoredUiScale);
  const [detailViewMode, setDetailViewMode] = useState<DetailViewMode>(readStoredViewMode);

  useLayoutEffect(() => applyUiScale(uiScale), [uiScale]);
  useLayoutEffect(() => storeViewMode(detailViewMode), [detailViewMode]);

  return { uiScale, setUiScale, detailViewMode, setDetailViewMode };
}
