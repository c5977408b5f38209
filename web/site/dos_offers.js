// "Save for DOS"'s offers, loaded at the button's first click as a bundle of their own with the
// package writers: the program and its README are fetched, then a ZIP and a 1.44 MB floppy image
// are offered over the bar above the button (so that the bar keeps its height). Each is made
// within its click, from the picture shown then. A second click on the button takes them away.
import { dosFloppy, dosZip, kPackages, loadProgram, packageFiles } from './dos_package.js';

const kOffers = [
  ['zip', 'ZIP', 'KORVELIN.COM with this picture, in a ZIP'],
  ['floppy', 'Floppy image', 'The same files on a 1.44 MB floppy image (FAT12)'],
];

function save(bytes, { name, type }) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function offerButton([kind, label, title], program, { drive, message, failure }) {
  const control = document.createElement('button');
  Object.assign(control, { type: 'button', textContent: label, title, className: 'dos-offer' });
  control.addEventListener('click', (event) => {
    if (event.detail > 0) control.blur();
    try {
      const files = packageFiles(drive(), program);
      const bytes = kind === 'zip' ? dosZip(files) : dosFloppy(files);
      save(bytes, kPackages[kind]);
      failure(null);
      message(`${kPackages[kind].name} saved (${Math.ceil(bytes.length / 1024)} KiB).`);
    } catch (error) {
      failure(error.message);
    }
  });
  return control;
}

// The offers beside `button`: toggle() shows them, fetching the program the first time, or
// takes them away. page: { drive(), message(text), failure(text or null) }, as for the button.
export function dosOffers(button, page) {
  let program = null;
  let offers = null;  // the element that holds the two offers while they are shown
  const open = () => {
    offers = document.createElement('div');
    offers.id = 'dos-offers';
    offers.setAttribute('role', 'group');
    offers.setAttribute('aria-label', 'Save for DOS');
    offers.append(...kOffers.map((fields) => offerButton(fields, program, page)));
    offers.style.left = `${button.offsetLeft}px`;
    button.after(offers);
    button.setAttribute('aria-expanded', 'true');
    page.message('For DOS: the program with this picture, as a ZIP or a floppy image.');
  };
  return {
    async toggle() {
      if (offers !== null) {
        offers.remove();
        offers = null;
        button.setAttribute('aria-expanded', 'false');
        return;
      }
      try {
        program ??= await loadProgram();
      } catch (error) {
        page.failure(error.message);
        return;
      }
      open();
    },
  };
}
