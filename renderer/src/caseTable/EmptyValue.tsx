export function EmptyValue() {
  return <span className="emptyValue">-</span>;
}
