// A 1.44 MB DOS floppy image (FAT12, 2880 sectors) holding a few files in its root folder, made
// in the page: a boot sector whose code only says that the disk does not start a PC, two FATs,
// the root folder with a volume label, and the files one after another. The same files give the
// same bytes: every date is fixed, and nothing else varies.

const kSectorBytes = 512;
const kSectors = 2880;
const kReservedSectors = 1;
const kFatCount = 2;
const kFatSectors = 9;
const kRootEntries = 224;
const kEntryBytes = 32;
const kRootSectors = (kRootEntries * kEntryBytes) / kSectorBytes;
const kFirstDataSector = kReservedSectors + kFatCount * kFatSectors + kRootSectors;
const kFirstCluster = 2;
const kClusters = kSectors - kFirstDataSector;
const kMediaByte = 0xf0;
const kEndOfChain = 0xfff;
const kArchive = 0x20;
const kDefaultLabel = 'KORVELIN';
const kVolumeLabel = 0x08;
// The volume's serial number, fixed so that the image is too.
const kSerial = 0x4b56524e;
// 2027-01-01 00:00:00 in DOS's packed date and time.
const kDosDate = ((2027 - 1980) << 9) | (1 << 5) | 1;
const kDosTime = 0;

// Real-mode code at 0x7C3E, where the jump at the start of the sector leads: prints the message
// after it with the BIOS, waits for a key, and asks the BIOS to start from the next disk.
const kBootCode = [
  0xfa, 0x31, 0xc0, 0x8e, 0xd0, 0xbc, 0x00, 0x7c, // cli; xor ax,ax; mov ss,ax; mov sp,7C00h
  0x8e, 0xd8, 0xfb, 0xfc, 0xbe, 0x61, 0x7c, // mov ds,ax; sti; cld; mov si,7C61h (the message)
  0xac, 0x84, 0xc0, 0x74, 0x09, // next: lodsb; test al,al; jz wait
  0xb4, 0x0e, 0xbb, 0x07, 0x00, 0xcd, 0x10, 0xeb, 0xf2, // mov ah,0Eh; mov bx,7; int 10h; jmp next
  0x31, 0xc0, 0xcd, 0x16, 0xcd, 0x19, // wait: xor ax,ax; int 16h; int 19h
];
const kBootCodeAt = 0x3e;
const kBootMessage = '\r\nThis floppy does not start a PC: start DOS, then type A: and the\r\n' +
  'program\'s name. Take the floppy out and press a key to go on.\r\n';

// Characters DOS allows in a short name, beside letters and digits.
const kName = /^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$/;
const kLabel = /^[A-Z0-9_-]{1,11}$/;

const clustersOf = (bytes) => Math.ceil(bytes.length / kSectorBytes);

// The reason `files` (an array of [name, bytes]) cannot go on the floppy, or null.
export function floppyRefusal(files, label = kDefaultLabel) {
  if (!kLabel.test(label)) {
    return `${label} is not a volume label DOS can show (at most 11 capitals and digits).`;
  }
  const names = new Set();
  for (const [name] of files) {
    if (!kName.test(name)) return `${name} is not a DOS file name (8.3, in capitals).`;
    if (names.has(name)) return `${name} is given twice.`;
    names.add(name);
  }
  if (files.length + 1 > kRootEntries) {
    return `${files.length} files do not fit in the floppy's root folder (${kRootEntries - 1} do).`;
  }
  const clusters = files.reduce((sum, [, bytes]) => sum + clustersOf(bytes), 0);
  if (clusters > kClusters) {
    return `The files take ${clusters * kSectorBytes} bytes on disk; a 1.44 MB floppy holds ` +
      `${kClusters * kSectorBytes}.`;
  }
  return null;
}

const ascii = (text) => [...text].map((character) => character.charCodeAt(0));

// The 11 bytes of a name in a folder entry: the name and the extension, each padded with spaces.
function entryName(name) {
  const [stem, extension = ''] = name.split('.');
  return ascii(stem.padEnd(8) + extension.padEnd(3));
}

function bootSector(image, label) {
  const view = new DataView(image.buffer, image.byteOffset, kSectorBytes);
  image.set([0xeb, 0x3c, 0x90], 0);
  image.set(ascii('KORVELIN'), 3);
  view.setUint16(0x0b, kSectorBytes, true);
  view.setUint8(0x0d, 1); // sectors a cluster
  view.setUint16(0x0e, kReservedSectors, true);
  view.setUint8(0x10, kFatCount);
  view.setUint16(0x11, kRootEntries, true);
  view.setUint16(0x13, kSectors, true);
  view.setUint8(0x15, kMediaByte);
  view.setUint16(0x16, kFatSectors, true);
  view.setUint16(0x18, 18, true); // sectors a track
  view.setUint16(0x1a, 2, true); // heads
  view.setUint8(0x24, 0x00); // the BIOS's first floppy drive
  view.setUint8(0x26, 0x29); // the volume's serial number, label and type follow
  view.setUint32(0x27, kSerial, true);
  image.set(ascii(label.padEnd(11)), 0x2b);
  image.set(ascii('FAT12   '), 0x36);
  image.set(kBootCode, kBootCodeAt);
  image.set(ascii(`${kBootMessage}\0`), kBootCodeAt + kBootCode.length);
  image.set([0x55, 0xaa], 510);
}

// FAT12 packs two 12-bit entries into three bytes.
function setFatEntry(fat, cluster, value) {
  const at = Math.floor((cluster * 3) / 2);
  if (cluster % 2 === 0) {
    fat[at] = value & 0xff;
    fat[at + 1] = (fat[at + 1] & 0xf0) | (value >> 8);
  } else {
    fat[at] = (fat[at] & 0x0f) | ((value & 0x0f) << 4);
    fat[at + 1] = value >> 4;
  }
}

// name: the entry's 11 bytes.
function folderEntry(image, at, name, attributes, cluster, size) {
  const view = new DataView(image.buffer, image.byteOffset + at, kEntryBytes);
  image.set(name, at);
  view.setUint8(11, attributes);
  for (const timeAt of [0x0e, 0x16]) {
    view.setUint16(timeAt, kDosTime, true);
    view.setUint16(timeAt + 2, kDosDate, true);
  }
  view.setUint16(0x12, kDosDate, true); // last read
  view.setUint16(0x1a, cluster, true);
  view.setUint32(0x1c, size, true);
}

// The image's 1,474,560 bytes; throws an Error saying why when the files do not fit or a name
// is not one DOS can hold.
export function floppyImage(files, label = kDefaultLabel) {
  const refusal = floppyRefusal(files, label);
  if (refusal !== null) throw new Error(refusal);
  const image = new Uint8Array(kSectors * kSectorBytes);
  bootSector(image, label);
  const fat = new Uint8Array(kFatSectors * kSectorBytes);
  setFatEntry(fat, 0, 0xf00 | kMediaByte);
  setFatEntry(fat, 1, kEndOfChain);
  const rootAt = (kReservedSectors + kFatCount * kFatSectors) * kSectorBytes;
  folderEntry(image, rootAt, ascii(label.padEnd(11)), kVolumeLabel, 0, 0);
  let cluster = kFirstCluster;
  for (const [index, [name, bytes]] of files.entries()) {
    const count = clustersOf(bytes);
    const first = count === 0 ? 0 : cluster;
    for (let next = 1; next <= count; ++next) {
      setFatEntry(fat, cluster, next === count ? kEndOfChain : cluster + 1);
      ++cluster;
    }
    if (count > 0) image.set(bytes, (kFirstDataSector + first - kFirstCluster) * kSectorBytes);
    folderEntry(image, rootAt + (index + 1) * kEntryBytes, entryName(name), kArchive, first,
      bytes.length);
  }
  for (let copy = 0; copy < kFatCount; ++copy) {
    image.set(fat, (kReservedSectors + copy * kFatSectors) * kSectorBytes);
  }
  return image;
}
