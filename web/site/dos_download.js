// "Save for DOS": the first click loads what makes the packages (dos_package.js, the program and
// its README) and offers the two, a ZIP and a 1.44 MB floppy image, over the bar above the button
// (so that the bar keeps its height); each is made when it is asked for, from the picture shown
// then. A second click takes the offer away.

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

// One offer's button: made from the present picture's files within the click, and saved.
function offerButton([kind, label, title], made, { drive, message, failure }) {
  const control = document.createElement('button');
  Object.assign(control, { type: 'button', textContent: label, title, className: 'dos-offer' });
  control.addEventListener('click', (event) => {
    if (event.detail > 0) control.blur();
    const { kit, program } = made;
    try {
      const files = kit.packageFiles(drive(), program);
      const bytes = kind === 'zip' ? kit.dosZip(files) : kit.dosFloppy(files);
      save(bytes, kit.kPackages[kind]);
      failure(null);
      message(`${kit.kPackages[kind].name} saved (${Math.ceil(bytes.length / 1024)} KiB).`);
    } catch (error) {
      failure(error.message);
    }
  });
  return control;
}

// drive(): the present picture's files. message(text) in the bar's line; failure(text) says why
// a package could not be made, failure(null) that it could.
export function attachDosDownload(button, page) {
  const { message, failure } = page;
  let made = null;  // the loaded module with the program's files
  let offers = null;  // the element that holds the two offers while they are shown
  let loading = false;
  const close = () => {
    offers?.remove();
    offers = null;
    button.setAttribute('aria-expanded', 'false');
  };
  const open = () => {
    offers = document.createElement('div');
    offers.id = 'dos-offers';
    offers.setAttribute('role', 'group');
    offers.setAttribute('aria-label', 'Save for DOS');
    offers.append(...kOffers.map((fields) => offerButton(fields, made, page)));
    offers.style.left = `${button.offsetLeft}px`;
    button.after(offers);
    button.setAttribute('aria-expanded', 'true');
    message('For DOS: the program with this picture, as a ZIP or a floppy image.');
  };
  button.setAttribute('aria-expanded', 'false');
  button.addEventListener('click', async () => {
    if (offers !== null) {
      close();
      return;
    }
    if (loading) return;
    try {
      loading = true;
      if (made === null) {
        message('Loading the DOS program…');
        const kit = await import('./dos_package.js');
        made = { kit, program: await kit.loadProgram() };
      }
    } catch (error) {
      failure(error.message.startsWith('The site') ? error.message
        : 'The DOS package could not be loaded: reload the page to try again.');
      return;
    } finally {
      loading = false;
    }
    open();
  });
}
