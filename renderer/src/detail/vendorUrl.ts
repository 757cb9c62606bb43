// Links into the vendor's web application, one per section of a case.

// Set by the build from the deployment's vendor origin.
declare const __VANTREL_VENDOR_ORIGIN__: string;

export const VENDOR_ORIGIN: string = __VANTREL_VENDOR_ORIGIN__;

export type VendorSection = 'TASKS' | 'NOTES' | 'EFC';

export const VENDOR_SECTIONS: ReadonlyArray<{ section: VendorSection; label: string }> = [
  { section: 'TASKS', label: 'Tasks' },
  { section: 'NOTES', label: 'Notes' },
  { section: 'EFC', label: 'EFC' },
];

const CASE_PATH = '/v2/UpdateExistingCase.php';

/** The case page of one section: the file id form-encoded (a blank as "+"), the section as fragment. */
export function buildVendorCaseUrl(fileId: string, section: VendorSection, origin: string = VENDOR_ORIGIN): string {
  const url = new URL(CASE_PATH, origin);
  url.search = new URLSearchParams({ file_id: fileId }).toString();
  url.hash = section;
  return url.href;
}
