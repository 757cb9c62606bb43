import { useMemo } from 'react';
import type { CaseSummary } from '../types';
import { parseMilestones, tagChips } from './milestones';

export function MilestonesAndTags({ caseItem }: { caseItem: CaseSummary }) {
  const milestones = useMemo(() => parseMilestones(caseItem.milestones), [caseItem.milestones]);
  const tags = useMemo(() => tagChips(caseItem.tags), [caseItem.tags]);
  return (
    <>
      {milestones.length > 0 && (
        <div className="detailBlock">
          <div className="detailLabel">Milestones</div>
          <ol className="milestoneList">
            {milestones.map((entry, index) => (
              <li key={`${index}-${entry.raw}`} className="milestoneItem">
                <span className="milestoneMarker" aria-hidden="true" />
                <span className="milestoneTitle">{entry.title}</span>
                {entry.date !== '' && (
                  <span className="milestoneWhen">
                    <time dateTime={entry.dateTime}>{entry.date}</time>
                    {entry.time !== '' && <span className="milestoneTime">{entry.time}</span>}
                  </span>
                )}
              </li>
            ))}
          </ol>
        </div>
      )}
      {caseItem.tags !== '' && tags.length > 0 && (
        <div className="detailBlock">
          <div className="detailLabel">Tags</div>
          <div className="detailTags">
            {tags.map((tag, index) => (
              <span key={`${index}-${tag}`} className="detailTag">
                {tag}
              </span>
            ))}
          </div>
        </div>
      )}
    </>
  );
}
