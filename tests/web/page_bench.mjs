// The page's timings (make bench-web), run by page_test.mjs with
// CHTCONV_WEB_BENCH=1 on the built chtconv.html opened from disk, in
// headless chromium (or firefox, CHTCONV_BROWSER=firefox): the time from opening the page to its converter being
// ready; an 8 KB list chosen 20 times (median); five 100 MB lists chosen one
// after another, each against the Linux program on the same file in the
// same run. A pick's time is the page's own, from the file input's change
// event to the cheat file's link in the page (a MutationObserver's time),
// without the driver's round trips.

import fs from 'node:fs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(value < 100 ? 1 : 0)} ms`;

// Chooses `file` and gives the page's time from the choice to its link,
// with the worker's own account of it.
async function pick(page, file) {
  const timing = page.evaluate(() => new Promise((resolve) => {
    let start;
    addEventListener('change', () => { start = performance.now(); }, { capture: true, once: true });
    const results = document.getElementById('results');
    const observer = new MutationObserver(() => {
      const newest = results.firstElementChild;
      if (start === undefined || !newest?.querySelector('a[download], .error')) return;
      observer.disconnect();
      resolve({ ms: performance.now() - start, times: JSON.parse(newest.dataset.times ?? 'null'),
                error: newest.querySelector('.error')?.textContent });
    });
    observer.observe(results, { childList: true, subtree: true });
  }));
  const picker = await page.$('#files');
  await picker.uploadFile(file);
  const result = await timing;
  if (result.error) throw new Error(`${file}: ${result.error}`);
  return result;
}

export async function bench({ openPage, generate, programOutput }) {
  const opened = [];
  for (let i = 0; i < 5; ++i) {
    const page = await openPage();
    opened.push(await page.evaluate(() => Number(document.body.dataset.ready)));
    await page.close();
  }
  console.log(`opening the page to its converter ready: ${ms(median(opened))} (median of 5)`);

  const small = generate(8_000, 'bench-small.pat');
  let page = await openPage();
  const picks = [];
  for (let i = 0; i < 20; ++i) picks.push((await pick(page, small)).ms);
  const programSmall = [];
  for (let i = 0; i < 20; ++i) programSmall.push(programOutput(small).ms);
  console.log(`8 KB list, choosing it to its link: ${ms(median(picks))} (median of 20; ` +
              `first ${ms(picks[0])}, slowest ${ms(Math.max(...picks))}); ` +
              `the Linux program ${ms(median(programSmall))} a run`);
  await page.close();

  const large = generate(100_000_000, 'bench-large.pat');
  page = await openPage();
  const rows = [];
  for (let i = 0; i < 5; ++i) {
    const { ms: pageMs, times } = await pick(page, large);
    const programRuns = [0, 1, 2].map(() => programOutput(large).ms);
    const program = Math.min(...programRuns);
    rows.push({ pageMs, program, programRuns, times });
    console.log(`100 MB list ${i + 1} of 5: the page ${ms(pageMs)} (worker: reading ` +
                `${ms(times.readMs)}, converting ${ms(times.convertMs)}, keeping ` +
                `${ms(times.keepMs)}), the Linux program ${ms(program)} (best of 3), ` +
                `${(pageMs / program).toFixed(2)} times as long`);
  }
  await page.close();
  const first = rows[0].pageMs;
  const bestRatio = Math.min(...rows.map(({ pageMs, program }) => pageMs / program));
  const pageMedian = median(rows.map(({ pageMs }) => pageMs));
  const programMedian = median(rows.flatMap(({ programRuns }) => programRuns));
  console.log(`100 MB list: the page ${(first / rows[0].program).toFixed(2)} times the program's ` +
              `time on the first list, ${bestRatio.toFixed(2)} at best; medians ${ms(pageMedian)} ` +
              `against ${ms(programMedian)} (of 15 runs), ${(pageMedian / programMedian).toFixed(2)} ` +
              `times as long`);
  console.log(`five 100 MB lists one after another: the fifth took ` +
              `${(rows[4].pageMs / first).toFixed(2)} times as long as the first`);
  fs.rmSync(large);
}
