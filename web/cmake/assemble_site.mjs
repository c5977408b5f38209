// The page's code as the site serves it: one minified bundle for each entry point (the page, the
// photo worker, the recorder worker, Save for DOS's offers) made by esbuild from the page's
// sources in the build folder, and index.html with its style sheet, its first script and its
// small icon (an SVG) inside it,
// its fit choices and accepted files from the page's facts, and the show's two files asked for
// as it opens. PIECES (separated by commas) are the bundles the page loads only when first needed
// (a link's code, chosen files' and photos', several pictures' turns), each from its own source.
//   node assemble_site.mjs SOURCES SITE INDEX.HTML STYLE.CSS NOTICE.JS ICON.SVG PIECES
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import * as esbuild from 'esbuild';

const [sources, site, indexHtml, styleSheet, noticeScript, icon, pieceList] =
  process.argv.slice(2);
if (pieceList === undefined) {
  console.error('usage: node assemble_site.mjs SOURCES SITE INDEX.HTML STYLE.CSS NOTICE.JS ' +
    'ICON.SVG PIECES');
  process.exit(2);
}
const pieces = pieceList.split(',');

// Loaded only when asked for: a file of its own, never in another bundle (Mediabunny, large, to
// record a video; the recorder, the DOS package's offers and writers, and the pieces, bundles of
// their own).
// What a piece shares with the page (the facts, the words of failures) is copied into it, so
// a piece must hold no state that the page's own copy would need to see.
const apartNames = new Set(['mediabunny.mjs', 'recording.js', 'dos_offers.js', ...pieces]
  .map((name) => `./${name}`));
const apart = {
  name: 'apart',
  setup(build) {
    build.onResolve({ filter: /^\.\/[\w.-]+$/ }, (args) =>
      (apartNames.has(args.path) ? { path: args.path, external: true } : undefined));
  },
};

await esbuild.build({
  entryPoints: ['page.js', 'photo_worker.js', 'record-worker.js', 'recording.js', 'dos_offers.js',
    ...pieces]
    .map((name) => join(sources, name)),
  // The npm packages bundled (fflate) from web/, where the build runs.
  nodePaths: [join(process.cwd(), 'node_modules')],
  outdir: site,
  bundle: true,
  minify: true,
  format: 'esm',
  target: 'es2020',
  legalComments: 'eof',
  plugins: [apart],
  logLevel: 'warning',
});

const facts = await import(pathToFileURL(join(sources, 'facts.js')).href);
const escape = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
// Replaces the one match of `pattern` in the page, which must be there, with what
// make(match, ...groups) gives.
let page = readFileSync(indexHtml, 'utf8');
const replace = (pattern, make) => {
  if (!pattern.test(page)) throw new Error(`index.html has no ${pattern}`);
  page = page.replace(pattern, make);
};
const minified = async (file, loader) =>
  (await esbuild.transform(readFileSync(file, 'utf8'), { loader, minify: true })).code.trim();

const style = await minified(styleSheet, 'css');
replace(/<link rel="stylesheet" href="korvelin\.css">/, () => `<style>${style}</style>`);
// The notice's script runs once the page's elements are there, before the module.
const notice = await minified(noticeScript, 'js');
replace(/<script src="notice\.js" defer><\/script>\n/, () => '');
replace(/<\/body>/, () => `<script>${notice}</script>\n</body>`);
const svg = encodeURIComponent(readFileSync(icon, 'utf8').trim());
replace(/<link rel="icon"[^>]*>/, () =>
  `<link rel="icon" sizes="any" type="image/svg+xml" href="data:image/svg+xml,${svg}">`);
// The module and the site's own picture (unless the address carries one) are fetched by the
// first script, beside the page's bundle, into korvelinEarly (name to the fetch's promise, whose
// failure is its error, so that a page whose module never loads has no unhandled rejection),
// which the page takes them from (early.js): WebKit never hands a preload's answer to fetch(). A
// link's pictures are read by its piece instead, preloaded beside the page's bundle.
const pair = JSON.stringify(facts.kPairNames);
replace(/<link rel="preload" href="([\w.-]+)" as="fetch"[^>]*>/, (_, module) =>
  '<script>{const e=self.korvelinEarly=new Map,f=n=>e.set(n,fetch(n).catch(e=>e)),' +
  `l=document.createElement("link");f(${JSON.stringify(module)});location.hash[1]?` +
  `(l.rel="modulepreload",l.href="link.js",document.head.append(l)):${pair}.map(f)}</script>`);
const options = facts.kFits.map(({ name, label }) =>
  `\n    <option value="${escape(name)}">${escape(label)}</option>`).join('');
replace(/(<select id="fit"[^>]*>)\s*(<\/select>)/, (_, open, close) =>
  `${open}${options}\n  ${close}`);
const accepted = [...facts.kPhotoTypes.map(({ type }) => type),
  ...facts.kPairNames.map((name) => name.slice(name.lastIndexOf('.')).toLowerCase())];
replace(/(<input id="files"[^>]*accept=")(")/, (_, open, close) =>
  `${open}${escape(accepted.join(','))}${close}`);
writeFileSync(join(site, 'index.html'), page);
