import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { installBackendBridge } from './bridge/backendBridge';
import { ToastProvider } from './toast';
import './styles/index.css';

// The bridge must exist before anything renders: components read it from window.quillmere.
installBackendBridge();

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <ToastProvider>
        <App />
      </ToastProvider>
    </StrictMode>,
  );
}
