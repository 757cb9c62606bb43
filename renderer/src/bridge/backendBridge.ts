import { invoke as shellInvoke, listen as shellListen, type EventHandler, type UnlistenFn } from '../shell';
import type { CaseSummary, Note, UpdateStatus } from '../types';

export interface BackendBridge {
  loadCases(): Promise<CaseSummary[]>;
  listNotes(caseNumber: string): Promise<Note[]>;
  listAllNotes(): Promise<Note[]>;
  exportAllNotesCsv(): Promise<string | null>;
  addNote(caseNumber: string, body: string): Promise<Note>;
  deleteNote(noteId: number): Promise<null>;
  openExternalUrl(url: string): Promise<null>;
  getUpdateStatus(): Promise<UpdateStatus>;
  checkForUpdates(): Promise<null>;
  quitAndInstallUpdate(): Promise<null>;
  /** Subscribes at once; the returned function ends the subscription. */
  onUpdateStatus(callback: (status: UpdateStatus) => void): () => void;
}

export const UPDATE_STATUS_EVENT = 'update-status';

type InvokeFn = <T>(cmd: string, args?: object) => Promise<T>;
type ListenFn = <T>(event: string, handler: EventHandler<T>) => Promise<UnlistenFn>;

export function createBackendBridge(
  invoke: InvokeFn = shellInvoke,
  listen: ListenFn = shellListen,
): BackendBridge {
  return {
    loadCases: () => invoke('load_cases'),
    listNotes: (caseNumber) => invoke('list_notes', { caseNumber }),
    listAllNotes: () => invoke('list_all_notes'),
    exportAllNotesCsv: () => invoke('export_all_notes_csv'),
    addNote: (caseNumber, body) => invoke('add_note', { caseNumber, body }),
    deleteNote: (noteId) => invoke('delete_note', { noteId }),
    openExternalUrl: (url) => invoke('open_external_url', { url }),
    getUpdateStatus: () => invoke('get_update_status'),
    checkForUpdates: () => invoke('check_for_updates'),
    quitAndInstallUpdate: () => invoke('quit_and_install_update'),
    onUpdateStatus(callback) {
      let active = true;
      let stop: UnlistenFn | undefined;
      listen<UpdateStatus>(UPDATE_STATUS_EVENT, (event) => {
        if (active) callback(event.payload);
      }).then(
        (unlisten) => {
          // Ended before the shell confirmed: remove the listener as soon as it exists.
          if (active) stop = unlisten;
          else unlisten();
        },
        // A failed subscription only means no status events arrive.
        () => undefined,
      );
      return () => {
        active = false;
        stop?.();
        stop = undefined;
      };
    },
  };
}

/** Makes the bridge the page's one access to the back end. */
export function installBackendBridge(bridge: BackendBridge = createBackendBridge()): BackendBridge {
  if (typeof window !== 'undefined') window.quillmere = bridge;
  return bridge;
}

declare global {
  interface Window {
    quillmere: BackendBridge;
  }
}
