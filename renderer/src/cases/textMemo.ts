/**
 * `rule` remembered per text: thousands of cases share a few hundred statuses and date texts,
 * so each distinct text is worked out once. Forgets everything past `limit` texts, so texts that
 * are all different (times of day) cannot grow it without end.
 */
export function textMemo<T>(rule: (text: string) => T, limit = 20_000): (text: string) => T {
  const known = new Map<string, T>();
  return (text) => {
    let answer = known.get(text);
    if (answer === undefined && !known.has(text)) {
      answer = rule(text);
      if (known.size >= limit) known.clear();
      known.set(text, answer);
    }
    return answer as T;
  };
}
