import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastProvider, useToast, type ToastApi } from './ToastProvider';

let api: ToastApi;
function Grab() {
  api = useToast();
  return null;
}

function renderProvider() {
  return render(
    <ToastProvider>
      <Grab />
    </ToastProvider>,
  );
}

const messages = () => [...document.querySelectorAll('.toastMessage')].map((node) => node.textContent);

beforeEach(() => {
  vi.useFakeTimers();
});

describe('ToastProvider', () => {
  it('renders no container while there is no toast', () => {
    const { container } = renderProvider();
    expect(container.querySelector('.toastStack')).toBeNull();
  });

  it('shows toasts oldest first with their variant, role and dismiss button', () => {
    renderProvider();
    act(() => {
      api.toast('Saved', 'success');
      api.toast('Failed', 'error');
      api.toast('Heads up');
    });
    expect(messages()).toEqual(['Saved', 'Failed', 'Heads up']);
    expect(screen.getByRole('alert').className).toContain('toastItem--error');
    expect(screen.getAllByRole('status').map((node) => node.className)).toEqual([
      'toastItem toastItem--success',
      'toastItem toastItem--info',
    ]);
    expect(document.querySelector('.toastStack')?.getAttribute('aria-live')).toBe('polite');
    expect(screen.getAllByRole('button', { name: 'Dismiss' })).toHaveLength(3);
  });

  it('removes each toast 4,000 ms after it was given', () => {
    renderProvider();
    act(() => api.toast('first'));
    act(() => vi.advanceTimersByTime(1000));
    act(() => api.toast('second'));
    act(() => vi.advanceTimersByTime(2999));
    expect(messages()).toEqual(['first', 'second']);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual(['second']);
    act(() => vi.advanceTimersByTime(999));
    expect(messages()).toEqual(['second']);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual([]);
    expect(document.querySelector('.toastStack')).toBeNull();
  });

  it('dismissing one leaves the other timer alone', () => {
    renderProvider();
    act(() => api.toast('first'));
    act(() => vi.advanceTimersByTime(1000));
    act(() => api.toast('second'));
    fireEvent.click(screen.getAllByRole('button', { name: 'Dismiss' })[0]!);
    expect(messages()).toEqual(['second']);
    act(() => vi.advanceTimersByTime(3999));
    expect(messages()).toEqual(['second']);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual([]);
  });

  it('does not merge equal messages and ignores dismissing a gone toast', () => {
    renderProvider();
    act(() => {
      api.toast('same');
      api.toast('same');
    });
    expect(messages()).toEqual(['same', 'same']);
    act(() => api.dismiss(0));
    act(() => api.dismiss(0));
    act(() => api.dismiss(42));
    expect(messages()).toEqual(['same']);
  });

  it('clears its timers when removed', () => {
    const { unmount } = renderProvider();
    act(() => {
      api.toast('a');
      api.toast('b');
    });
    expect(vi.getTimerCount()).toBe(2);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('fails outside a provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useToast())).toThrow('useToast must be used within ToastProvider');
  });
});
