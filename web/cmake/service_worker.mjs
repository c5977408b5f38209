// The site's service worker (sw.js): the build's name, every file of the site with a digest of
// its contents, the files that play the show (then the show's two files, from the page's facts)
// and those never kept, before the worker's own script (which checks a copy the page hands over
// against its digest). Written only when it changes.
//   node service_worker.mjs SITE SCRIPT FACTS.JS PLAYS NEVER_KEPT   (lists separated by commas)
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, script, factsFile, plays, neverKept] = process.argv.slice(2);
if (neverKept === undefined) {
  console.error('usage: node service_worker.mjs SITE SCRIPT FACTS.JS PLAYS NEVER_KEPT');
  process.exit(2);
}
const { kPairNames } = await import(pathToFileURL(factsFile).href);
const digest = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

const files = {};
for (const name of readdirSync(site).sort()) {
  if (name === 'sw.js' || !statSync(join(site, name)).isFile()) continue;
  files[name] = digest(readFileSync(join(site, name)));
}
const playing = [...plays.split(','), ...kPairNames];
const never = neverKept.split(',');
for (const name of [...playing, ...never]) {
  if (!(name in files)) throw new Error(`the site has no ${name}`);
}
const list = JSON.stringify;
const worker = `const kBuild = '${digest(list(files))}';\nconst kFiles = ${list(files)};\n` +
  `const kPlays = ${list(playing)};\nconst kNeverKept = ${list(never)};\n` +
  readFileSync(script, 'utf8');
const output = join(site, 'sw.js');
if (!existsSync(output) || readFileSync(output, 'utf8') !== worker) writeFileSync(output, worker);
