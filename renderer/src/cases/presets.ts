// The case-type preset groups and their tabs.
import type { CaseSummary } from '../types';

export interface TypePreset {
  label: string;
  types: readonly string[];
}

export interface TypePresetTab {
  label: string;
  count: number;
}

export const ALL_PRESET = 'All';
export const OTHER_PRESET = 'Other';

export const TYPE_PRESETS: readonly TypePreset[] = [
  {
    label: 'Informals',
    types: [
      'QVRA - Informational',
      'Halvex - Informational',
      'Informational',
      'QVRA - Alt Resolution',
      'Halvex - Alt Resolution',
      'QVRA - Queries',
    ],
  },
  {
    label: 'Investigations',
    types: ['QVRA - Investigations', 'Halvex - Investigation', 'ZELT - Investigations', 'Title IX Investigation'],
  },
  {
    label: 'Externals',
    types: [
      'QVRA - Investigations (EEOC)',
      'QVRA - Investigations (FCHR)',
      'QVRA - Investigations (QJ)',
      'QVRA - Investigations (Halvex)',
      'Halvex - External Investigation (EEOC)',
      'Halvex - External Investigation (FCHR)',
      'Halvex - External Investigation - Tarnwick',
      'Halvex - External Investigation (Halvex)',
    ],
  },
  { label: 'PMR', types: ['YAX - Pregnancy Modification'] },
  {
    label: 'ADA',
    types: [
      'ADA - Accommodations',
      'ADA - Equipment Retrieval',
      'ADA - Event Management System',
      'ADA - Events',
      'ZELT - Accommodations',
      'QVRA - Religious Accommodations',
      'Halvex - Religious Accommodation',
    ],
  },
];

const presetOfType = new Map<string, string>(
  TYPE_PRESETS.flatMap((preset) => preset.types.map((type) => [type, preset.label] as const)),
);

/** The preset label that holds the type, or "Other". */
export function presetLabelForType(type: string): string {
  return presetOfType.get(type) ?? OTHER_PRESET;
}

/** The types a chosen preset restricts to; empty means no restriction. */
export function presetTypesFor(label: string, cases: readonly CaseSummary[]): string[] {
  if (label === OTHER_PRESET) {
    const others = new Set<string>();
    for (const item of cases) if (!presetOfType.has(item.type)) others.add(item.type);
    return [...others];
  }
  const preset = TYPE_PRESETS.find((candidate) => candidate.label === label);
  return preset ? [...preset.types] : [];
}

/** Tabs of the groups that hold at least one loaded case, "Other" last. */
export function typeGroupTabs(cases: readonly CaseSummary[]): TypePresetTab[] {
  // Counted per type first: a load holds a few dozen types and tens of thousands of cases.
  const perType = new Map<string, number>();
  for (const item of cases) perType.set(item.type, (perType.get(item.type) ?? 0) + 1);
  const counts = new Map<string, number>();
  for (const [type, count] of perType) {
    const label = presetLabelForType(type);
    counts.set(label, (counts.get(label) ?? 0) + count);
  }
  return [...TYPE_PRESETS.map((preset) => preset.label), OTHER_PRESET]
    .map((label) => ({ label, count: counts.get(label) ?? 0 }))
    .filter((tab) => tab.count > 0);
}
