export { ToastProvider, useToast, TOAST_DURATION_MS, type Toast, type ToastApi, type ToastVariant } from './ToastProvider';
