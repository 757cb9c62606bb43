import { failureText } from '../app/failureText';
import { ExternalLinkIcon } from '../icons/Icon';
import { useToast } from '../toast';
import { buildVendorCaseUrl, VENDOR_SECTIONS, type VendorSection } from './vendorUrl';

/** The three buttons that open the case in the vendor's web application. */
export function VendorLinks({ fileId }: { fileId: string }) {
  const { toast } = useToast();

  const open = async (section: VendorSection) => {
    try {
      await window.quillmere.openExternalUrl(buildVendorCaseUrl(fileId, section));
    } catch (failure) {
      console.error('Opening the vendor link failed:', failure);
      toast(failureText(failure, 'Unable to open the Maxient report.'), 'error');
    }
  };

  return (
    <div className="vendorLinks" role="group" aria-label="Open in Maxient">
      {VENDOR_SECTIONS.map(({ section, label }) => (
        <button
          key={section}
          type="button"
          className="btnOutline vendorLink"
          title={`Open ${label} in Maxient`}
          onClick={() => void open(section)}
        >
          {label}
          <ExternalLinkIcon size={12} />
        </button>
      ))}
    </div>
  );
}
