import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { getCoreRowModel, useReactTable, type SortingState } from '@tanstack/react-table';
import { useVirtualizer } from '@tanstack/react-virtual';
import { DEFAULT_FILTERS, LIST_FILTERS, type CaseFilterState, type FilterOptionLists } from '../cases';
import { FilterIcon, SearchIcon } from '../icons/Icon';
import type { CaseSummary } from '../types';
import { CaseRowView } from './CaseRowView';
import { ColumnPicker } from './ColumnPicker';
import './columnMeta';
import { columnFiltersFor, isHeaderFilterActive, passesColumnFilters } from './columnFilters';
import { caseColumn, type CaseColumn, type ColumnId } from './columns';
import { WIDTH_SAMPLE_ROWS, fitColumnWidths, gridTemplate, preferredColumnWidth, totalRowWidth } from './columnWidths';
import { HeaderFilterMenu } from './HeaderFilterMenu';
import type { FilterChange } from './headerMenus';
import { DEFAULT_SORTING } from './sorting';
import { SortKeys, rowsInOrder, sortKindsFor, sortedPositions } from './sortIndex';
import { TABLE_COLUMNS, TABLE_COLUMNS_WITHOUT_ROWS } from './tableColumns';
import { useColumnArrangement } from './useColumnArrangement';
import { useElementWidth, useScrollbarWidth } from './useElementWidth';
import { useRowHeight } from './useRowHeight';
import { slotCountFor, slottedRows } from './rowSlots';
import { useSelectionReveal } from './useSelectionReveal';
import { useTablePopovers } from './useTablePopovers';
import { useToday } from './useToday';
import { nextUniverse, type RowUniverse } from './rowUniverse';

export interface CaseTableProps {
  data: readonly CaseSummary[];
  selectedCaseNumber: string | null;
  onSelectCase: (caseNumber: string) => void;
  emptyMessage: string;
  filters: CaseFilterState;
  filterOptions: FilterOptionLists;
  onFilterChange: FilterChange;
}

const OVERSCAN_ROWS = 8;
const NO_DATA: CaseSummary[] = [];

// The keys of the filter state the table reads: its header filters and the preset.
const TABLE_FILTER_KEYS: readonly (keyof CaseFilterState)[] = [
  ...LIST_FILTERS.map((filter) => filter.key),
  'deadline',
  'createdAge',
  'typePreset',
];

/** Props that draw the same table: a keystroke changes the search text, which the table does not read. */
function drawsSameTable(before: CaseTableProps, after: CaseTableProps): boolean {
  const keys = Object.keys(after) as (keyof CaseTableProps)[];
  if (keys.some((key) => key !== 'filters' && !Object.is(before[key], after[key]))) return false;
  return TABLE_FILTER_KEYS.every((key) => Object.is(before.filters[key], after.filters[key]));
}

export const CaseTable = memo(function CaseTable({
  data,
  selectedCaseNumber,
  onSelectCase,
  emptyMessage,
  filters,
  filterOptions,
  onFilterChange,
}: CaseTableProps) {
  const tableRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const [sorting, setSorting] = useState<SortingState>(DEFAULT_SORTING);
  const arrangement = useColumnArrangement();
  const popovers = useTablePopovers(listRef);
  const containerWidth = useElementWidth(tableRef);
  // Only the six keys the table filters by; a search keystroke leaves the column filters alone.
  const { assignees, types, statuses, tags, createdAge, deadline } = filters;
  const columnFilters = useMemo(
    () => columnFiltersFor({ ...DEFAULT_FILTERS, assignees, types, statuses, tags, createdAge, deadline }),
    [assignees, types, statuses, tags, createdAge, deadline],
  );

  // Typing, presets and the Overdue filter narrow or widen a list drawn from the same loaded
  // cases; the sort keys and the sorted order of those cases are kept across such changes.
  const universeRef = useRef<RowUniverse<CaseSummary> | null>(null);
  const universe = useMemo(() => {
    universeRef.current = nextUniverse(universeRef.current, data);
    return universeRef.current;
  }, [data]);
  const sortKeys = useMemo(() => new SortKeys(universe.all), [universe]);

  // Deadlines, due dates and ages follow the day: a new day filters, sorts and draws again.
  const today = useToday();
  const shown = useMemo(() => {
    if (columnFilters.length === 0) return data;
    const now = new Date();
    return data.filter((item) => passesColumnFilters(item, columnFilters, now));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [data, columnFilters, today]);
  const kindsNow = useMemo(() => sortKindsFor(sorting, shown), [sorting, shown]);
  const kindsKey = JSON.stringify(kindsNow);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const kinds = useMemo(() => kindsNow, [kindsKey]);
  // Asked again whenever the table model would sort again (new rows, filters or sorting) and on
  // a new day; keys that still hold give back the same order.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const order = useMemo(() => sortedPositions(sortKeys, sorting, kinds), [sortKeys, sorting, kinds, shown, today]);
  const rows = useMemo(() => rowsInOrder(sortKeys, order, shown), [sortKeys, order, shown]);

  // The model keeps columns, their arrangement and the sort state; it is given no rows.
  const table = useReactTable({
    data: NO_DATA,
    columns: rows.length > 0 ? TABLE_COLUMNS : TABLE_COLUMNS_WITHOUT_ROWS,
    state: {
      sorting,
      columnVisibility: arrangement.columnVisibility,
      columnOrder: arrangement.columnOrder,
    },
    onSortingChange: setSorting,
    onColumnVisibilityChange: arrangement.onColumnVisibilityChange,
    onColumnOrderChange: arrangement.onColumnOrderChange,
    getCoreRowModel: getCoreRowModel(),
  });

  const visibleColumns = table.getVisibleLeafColumns();
  const visibleIds = useMemo(() => visibleColumns.map((column) => column.id as ColumnId), [visibleColumns]);
  // A new list redraws the cells, whose day counts and deadline badges follow the day.
  const shownColumns = useMemo(
    () => visibleIds.map((id) => caseColumn(id)).filter((column): column is CaseColumn => column !== undefined),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [visibleIds, today],
  );

  const preferredWidths = useMemo(() => {
    const cases = rows.slice(0, WIDTH_SAMPLE_ROWS);
    return Object.fromEntries(visibleIds.map((id) => [id, preferredColumnWidth(id, cases)])) as Record<ColumnId, number>;
  }, [rows, visibleIds]);
  // The rows share the width with the list's scroll bar; fitting them into the rest keeps a
  // table that fits from scrolling sideways by the width of that bar.
  const rowHeight = useRowHeight();
  const scrollbarWidth = useScrollbarWidth(listRef, rows.length * rowHeight);
  const fitWidth = containerWidth > 0 ? Math.max(0, containerWidth - scrollbarWidth) : 0;
  const widths = useMemo(
    () => fitColumnWidths(preferredWidths, visibleIds, fitWidth),
    [preferredWidths, visibleIds, fitWidth],
  );
  const template = useMemo(() => gridTemplate(widths), [widths]);
  const totalWidth = useMemo(() => totalRowWidth(widths), [widths]);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => listRef.current,
    estimateSize: () => rowHeight,
    overscan: OVERSCAN_ROWS,
  });
  const placedHeight = useRef(rowHeight);
  useLayoutEffect(() => {
    if (placedHeight.current === rowHeight) return;
    placedHeight.current = rowHeight;
    virtualizer.measure();
  }, [rowHeight, virtualizer]);

  // Rows are drawn in recycled elements, one per position in the window, so sorting, filtering
  // and scrolling update texts instead of building new rows, and a focused row stays in place.
  // The window always holds as many rows as there are slots (the virtualizer's own range is a row
  // longer or shorter by the scroll position), so no row element comes or goes in mid-list.
  const slots = slotCountFor(virtualizer.scrollRect?.height ?? 0, rowHeight, OVERSCAN_ROWS);
  const windowRows = slottedRows(virtualizer.scrollOffset ?? 0, rowHeight, slots, OVERSCAN_ROWS, rows.length);

  // Found once per selection; each keystroke then scans the rows by identity, which costs far
  // less than reading every case's number.
  const selectedItem = useMemo(
    () => (selectedCaseNumber === null ? undefined : universe.all.find((item) => item.caseNumber === selectedCaseNumber)),
    [universe, selectedCaseNumber],
  );
  const selectedIndex = useMemo(() => (selectedItem === undefined ? -1 : rows.indexOf(selectedItem)), [rows, selectedItem]);

  // Scrolls that put the list at its top also skip the next scroll to the selection.
  const skipSelectionScroll = useRef(false);
  const scrollToTop = useCallback(() => {
    skipSelectionScroll.current = true;
    const toTop = () => {
      if (listRef.current) listRef.current.scrollTop = 0;
    };
    toTop();
    const frame = requestAnimationFrame(toTop);
    return () => cancelAnimationFrame(frame);
  }, []);
  const presetKey = `${filters.typePreset}\u0000${filters.types.join('\u0000')}`;
  useLayoutEffect(() => scrollToTop(), [presetKey, scrollToTop]);
  const firstSorting = useRef(true);
  useLayoutEffect(() => {
    if (firstSorting.current) {
      firstSorting.current = false;
      return undefined;
    }
    return scrollToTop();
  }, [sorting, scrollToTop]);

  const focusSelectedRow = useRef(false);
  const userTakesList = useSelectionReveal(listRef, virtualizer, {
    selectedIndex,
    rowCount: rows.length,
    rowHeight: placedHeight,
    skipNext: skipSelectionScroll,
    trigger: [rows, selectedCaseNumber, selectedIndex, virtualizer],
  });

  // A key press moves the focus along with the selection.
  useEffect(() => {
    if (!focusSelectedRow.current || selectedCaseNumber === null) return undefined;
    focusSelectedRow.current = false;
    const frame = requestAnimationFrame(() => {
      document.getElementById(`case-row-${selectedCaseNumber}`)?.focus({ preventScroll: true });
    });
    return () => cancelAnimationFrame(frame);
  }, [selectedCaseNumber]);

  const onListKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    userTakesList();
    const step = event.key === 'ArrowDown' || event.key === 'j' ? 1 : event.key === 'ArrowUp' || event.key === 'k' ? -1 : 0;
    if (step === 0 || event.ctrlKey || event.metaKey || event.altKey) return;
    if (!(event.target instanceof Element) || !event.target.closest('.caseRow')) return;
    event.preventDefault();
    if (rows.length === 0) return;
    const next = selectedIndex < 0 ? 0 : Math.min(rows.length - 1, Math.max(0, selectedIndex + step));
    focusSelectedRow.current = true;
    onSelectCase((rows[next] as CaseSummary).caseNumber);
  };

  const headerRef = useRef<HTMLDivElement>(null);
  const followSideways = () => {
    if (headerRef.current && listRef.current) headerRef.current.scrollLeft = listRef.current.scrollLeft;
  };

  const resetColumns = () => {
    arrangement.resetColumns();
    popovers.closePicker();
  };

  const innerWidth = `max(100%, ${totalWidth}px)`;

  return (
    <div className="caseTable" ref={tableRef}>
      <div className="caseTableToolbar">
        <ColumnPicker
          table={table}
          open={popovers.pickerOpen}
          onToggle={popovers.togglePicker}
          onReset={resetColumns}
          columnOrder={arrangement.columnOrder}
          onReorderColumn={arrangement.reorderColumn}
        />
      </div>
      <div className="caseTableHeaderScroller" ref={headerRef}>
        {/* The header spans the list's scroll bar too; as wide again as that bar, it scrolls as far sideways as the rows. */}
        <div className="listHeader" role="row" style={{ gridTemplateColumns: template, minWidth: totalWidth + scrollbarWidth }}>
          {visibleColumns.map((column) => {
            const meta = column.columnDef.meta;
            const end = meta?.align === 'end';
            const sorted = column.getIsSorted();
            const filterId = meta?.filterId;
            const menuOpen = filterId !== undefined && popovers.openFilter === filterId;
            const active = filterId !== undefined && isHeaderFilterActive(filterId, filters);
            return (
              <div
                key={column.id}
                role="columnheader"
                className={`listHeaderCell ${meta?.headerClass ?? ''}`}
                aria-sort={sorted === 'asc' ? 'ascending' : sorted === 'desc' ? 'descending' : 'none'}
              >
                <div className={`listHeaderCellInner${end ? ' listHeaderCellInner--end' : ''}`}>
                  <button
                    type="button"
                    className={`listHeaderSort${end ? ' listHeaderSort--end' : ''}${sorted ? ' listHeaderSort--active' : ''}`}
                    onClick={column.getToggleSortingHandler()}
                  >
                    <span className="listHeaderSortLabel">{meta?.label ?? column.id}</span>
                    {sorted && (
                      <span className="listHeaderSortIcon" aria-hidden="true">
                        {sorted === 'asc' ? '↑' : '↓'}
                      </span>
                    )}
                  </button>
                  {filterId !== undefined && (
                    <button
                      type="button"
                      className={`listHeaderFilter${active ? ' listHeaderFilter--active' : ''}`}
                      aria-label={`Filter ${meta?.label ?? column.id}`}
                      aria-expanded={menuOpen}
                      aria-controls={menuOpen ? `filter-panel-${filterId}` : undefined}
                      onClick={(event) => {
                        event.stopPropagation();
                        popovers.toggleFilter(filterId, end, event.currentTarget);
                      }}
                    >
                      <FilterIcon />
                      {active && <span className="listHeaderFilterDot" />}
                    </button>
                  )}
                  {menuOpen &&
                    popovers.position &&
                    createPortal(
                      <HeaderFilterMenu
                        filterId={filterId}
                        filters={filters}
                        filterOptions={filterOptions.read()}
                        onFilterChange={onFilterChange}
                        onClose={popovers.closeMenu}
                        portal
                        style={{
                          position: 'fixed',
                          top: popovers.position.top,
                          left: popovers.position.left,
                          width: popovers.position.width,
                        }}
                      />,
                      document.body,
                    )}
                </div>
              </div>
            );
          })}
        </div>
      </div>
      <div
        className="caseList"
        ref={listRef}
        role="listbox"
        aria-label="Case list"
        aria-activedescendant={selectedCaseNumber !== null ? `case-row-${selectedCaseNumber}` : undefined}
        onKeyDown={onListKeyDown}
        onScroll={followSideways}
        onWheel={userTakesList}
        onPointerDown={userTakesList}
        onTouchStart={userTakesList}
      >
        {rows.length > 0 ? (
          <div className="caseListInner" style={{ height: virtualizer.getTotalSize(), width: innerWidth, position: 'relative' }}>
            {windowRows.map((row) => {
              const item = rows[row.index];
              if (!item) return null;
              return (
                <CaseRowView
                  key={row.slot}
                  item={item}
                  index={row.index}
                  shift={row.shift}
                  selected={item.caseNumber === selectedCaseNumber}
                  template={template}
                  minWidth={totalWidth}
                  columns={shownColumns}
                  onSelectCase={onSelectCase}
                />
              );
            })}
          </div>
        ) : (
          <div className="noResults">
            <SearchIcon size={28} strokeWidth={1.6} />
            <p>{emptyMessage}</p>
          </div>
        )}
      </div>
    </div>
  );
}, drawsSameTable);
