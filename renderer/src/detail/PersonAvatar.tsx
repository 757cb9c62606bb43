import { initialsOf } from './contacts';

export function PersonAvatar({ name }: { name: string }) {
  return (
    <span className="personAvatar" aria-hidden="true">
      {initialsOf(name)}
    </span>
  );
}
