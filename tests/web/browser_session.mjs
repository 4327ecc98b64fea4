// The browsers of the page test, each behind the same few operations, so
// that every case is written once: Debian's chromium and firefox-esr,
// headless, driven by puppeteer-core (chromium over CDP, firefox over
// WebDriver BiDi), whose pages and element handles page_test.mjs uses as
// they are; and WebKitGTK, Debian's webkit2gtk-driver (WebKitWebDriver
// driving MiniBrowser, in the X server of xvfb-run), driven over WebDriver
// classic by selenium-webdriver, behind a page and element handles that
// offer the same subset of puppeteer's: goto, evaluate, waitForFunction,
// $, $$, $eval, $$eval, click, waitForSelector, keyboard.press, screenshot,
// close; an element's evaluate, $, $$, $eval, $$eval, click, uploadFile and
// select.
//
// What WebDriver classic lacks, WebKit is given another way:
// - Request interception: the browser's proxy is a server of the test's,
//   which tells each request it is asked for (as puppeteer's 'request'
//   event) and refuses it. It sees every request to a network (http, https,
//   ws); file: and blob: addresses, which go to no network, it can't see.
// - The console and the page's errors: listeners put into the page once it
//   has loaded hear its uncaught errors, its refusals by the
//   Content-Security-Policy and its console.error calls, told as
//   puppeteer's 'console' and 'pageerror' events when the page closes. What
//   happens before they are in place, and in the worker, is heard in
//   Chromium and Firefox only.
// - The download folder: WebKitGTK saves downloads, without a question,
//   into the user's download folder, which XDG_CONFIG_HOME/user-dirs.dirs
//   names.
// - The language: WebKitGTK takes it from the locale of its process (LANG,
//   which must be a locale the C library has).

import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { Builder, Key, WebElement } from 'selenium-webdriver';

export const kEngines = ['chromium', 'firefox', 'webkit'];

// A browser of `engine` whose language is `locale`, saving downloads into
// `downloadDir`; `dir` is its own scratch folder.
export async function launch(engine, { locale, dir, downloadDir, paths }) {
  if (engine === 'webkit') return WebKitBrowser.launch({ locale, dir, downloadDir, paths });
  const options = {
    headless: true,
    defaultViewport: { width: 900, height: 700, deviceScaleFactor: 1 },
    // A pause in the page (a large list converting) is not a lost browser.
    protocolTimeout: 600_000,
  };
  if (engine === 'firefox') {
    return puppeteer.launch({
      ...options,
      browser: 'firefox',
      executablePath: paths.firefox,
      // Firefox writes its caches under HOME, which may not be writable.
      env: { ...process.env, HOME: dir },
      extraPrefsFirefox: {
        'intl.accept_languages': locale,
        'browser.download.dir': downloadDir,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,application/zip',
      },
    });
  }
  return puppeteer.launch({
    ...options,
    browser: 'chrome',
    executablePath: paths.chromium,
    // Chromium's sandbox can't start as root, as in a CI container.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
           '--disable-quic', `--accept-lang=${locale}`],
    downloadBehavior: { policy: 'allow', downloadPath: downloadDir },
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A free port of this machine.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// The browser's proxy: each request it is asked for is told to `onRequest`
// (puppeteer's request: url(), abort(), continue()) and refused whatever
// the answer, as the test refuses every request to a network.
async function refusingProxy(onRequest) {
  const server = http.createServer((request, response) => {
    onRequest({ url: () => request.url, abort() {}, continue() {} });
    response.writeHead(403).end();
  });
  server.on('connect', (request, socket) => {
    onRequest({ url: () => `https://${request.url}/`, abort() {}, continue() {} });
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// A function given by its source, for the page.
class Source {
  constructor(text) { this.text = text; }
  toString() { return this.text; }
}

// The function `fn` (or an expression, as a string) as the body of a
// WebDriver script, called with the script's arguments.
function scriptOf(fn) {
  return typeof fn === 'string' ? 'return (0, eval)(arguments[0])'
    : `return (${fn}).apply(null, arguments)`;
}

// Of `fn`, the function of the elements `elements` (an expression of the
// node `node`, the document where it is null, and the selector `s`), then
// the arguments after them: one element, or all.
const kOne = '(node ?? document).querySelector(s)';
const kAll = '[...(node ?? document).querySelectorAll(s)]';
function onElements(elements, fn) {
  return new Source(`function (node, s, ...args) { return (${fn})(${elements}, ...args); }`);
}

// The C library's locale of the language `locale` (en-US: en_US.UTF-8),
// which must be there: without it WebKitGTK's language is English.
function localeOf(locale) {
  const name = `${locale.replace('-', '_')}.UTF-8`;
  const known = spawnSync('locale', ['-a'], { encoding: 'utf8' }).stdout.split('\n')
    .map((line) => line.toLowerCase().replace('utf-8', 'utf8'));
  if (!known.includes(name.toLowerCase().replace('utf-8', 'utf8'))) {
    const [language, charset] = name.split('.');
    throw new Error(`the locale ${name} is missing: localedef -i ${language} -f ${charset} ${name}`);
  }
  return name;
}

class WebKitBrowser {
  static async launch({ locale, dir, downloadDir, paths }) {
    // The download folder, and the browser's other folders beside it.
    const config = path.join(dir, 'config');
    fs.mkdirSync(config, { recursive: true });
    fs.writeFileSync(path.join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloadDir}"\n`);
    const browser = new WebKitBrowser(downloadDir);
    browser.proxy = await refusingProxy((request) => browser.onRequest?.(request));
    const port = await freePort();
    browser.driverProcess = spawn(paths.webkitDriver, [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'inherit'],
      env: { ...process.env, HOME: dir, XDG_CONFIG_HOME: config,
             XDG_CACHE_HOME: path.join(dir, 'cache'), XDG_DATA_HOME: path.join(dir, 'data'),
             LANG: localeOf(locale), LANGUAGE: '', LC_ALL: '' },
    });
    const proxy = `127.0.0.1:${browser.proxy.address().port}`;
    for (let tries = 0; ; ++tries) {
      try {
        browser.driver = await new Builder()
          .usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: paths.miniBrowser,
                                          args: ['--automation', `--proxy=http://${proxy}`] },
          })
          .build();
        break;
      } catch (error) {
        if (tries > 50) throw error;
        await sleep(200);  // the driver is not listening yet
      }
    }
    await browser.driver.manage().setTimeouts({ script: 600_000 });
    browser.blank = await browser.driver.getWindowHandle();
    return browser;
  }

  constructor(downloadDir) {
    this.downloadDir = downloadDir;
    this.current = null;  // the window commands go to
    this.pages = 0;
  }

  // A page in a window of its own, the size of puppeteer's viewport.
  async newPage() {
    // The first page takes the window the browser opened with.
    if (this.pages++ > 0) {
      await this.driver.switchTo().newWindow('window');
    }
    const handle = await this.driver.getWindowHandle();
    this.current = handle;
    const page = new WebKitPage(this, handle);
    await page.fitViewport(900, 700);
    return page;
  }

  // Commands go to the window of `page`.
  async use(page) {
    if (this.current !== page.handle) {
      await this.driver.switchTo().window(page.handle);
      this.current = page.handle;
    }
    return this.driver;
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      this.driverProcess.kill();
      this.proxy.close();
    }
  }
}

class WebKitPage {
  constructor(browser, handle) {
    this.owner = browser;
    this.handle = handle;
    this.listeners = { console: [], pageerror: [] };
    this.keyboard = { press: async (key) => {
      const driver = await this.driver();
      await driver.actions().sendKeys(Key[key.toUpperCase()]).perform();
    } };
  }

  browser() { return this.owner; }
  driver() { return this.owner.use(this); }

  // Requests are refused by the browser's proxy (see above).
  async setRequestInterception() {}

  on(event, listener) {
    if (event === 'request') this.owner.onRequest = listener;
    else if (this.listeners[event]) this.listeners[event].push(listener);
    // No 'workercreated': a worker's console is not heard (see above).
  }

  async fitViewport(width, height) {
    const driver = await this.driver();
    await driver.manage().window().setRect({ width, height });
    const inner = await driver.executeScript('return [innerWidth, innerHeight]');
    await driver.manage().window().setRect({ width: 2 * width - inner[0],
                                             height: 2 * height - inner[1] });
  }

  async goto(url) {
    const driver = await this.driver();
    await driver.get(url);
    // The page's errors, refusals and console errors from now on.
    await driver.executeScript(() => {
      window.chtconvProblems = [];
      const note = (kind, text) => window.chtconvProblems.push({ kind, text });
      addEventListener('error', (event) => note('pageerror', String(event.error ?? event.message)));
      addEventListener('unhandledrejection', (event) => note('pageerror', String(event.reason)));
      document.addEventListener('securitypolicyviolation', (event) => note('console',
        `Content-Security-Policy refused ${event.blockedURI} (${event.violatedDirective})`));
      const error = console.error.bind(console);
      console.error = (...args) => {
        note('console', args.join(' '));
        error(...args);
      };
    });
  }

  async evaluate(fn, ...args) {
    const driver = await this.driver();
    const values = typeof fn === 'string' ? [fn] : args.map(unwrap);
    return wrap(this, await driver.executeScript(scriptOf(fn), ...values));
  }

  async waitForFunction(fn, { timeout = 30_000, polling = 100 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return { jsonValue: async () => value };
      if (Date.now() > deadline) throw new Error(`timed out: ${String(fn).slice(0, 200)}`);
      await sleep(polling);
    }
  }

  $(selector) { return this.evaluate((s) => document.querySelector(s), selector); }
  $$(selector) { return this.evaluate((s) => [...document.querySelectorAll(s)], selector); }
  $eval(selector, fn, ...args) {
    return this.evaluate(onElements(kOne, fn), null, selector, ...args);
  }
  $$eval(selector, fn, ...args) {
    return this.evaluate(onElements(kAll, fn), null, selector, ...args);
  }

  async click(selector) { await (await this.$(selector)).click(); }

  async waitForSelector(selector, { visible = false, timeout = 30_000 } = {}) {
    await this.waitForFunction((s, mustShow) => {
      const node = document.querySelector(s);
      return Boolean(node && (!mustShow || node.checkVisibility()));
    }, { timeout, polling: 50 }, selector, visible);
    return this.$(selector);
  }

  // The page as it shows in puppeteer's viewport, or the whole page
  // (`fullPage`): the window is made as tall as the page for the picture.
  // (MiniBrowser shows the downloads in a panel below the page, which takes
  // from its height: the window is made taller for the picture too.)
  async screenshot({ path: file, fullPage = false }) {
    const driver = await this.driver();
    const height = fullPage
      ? await driver.executeScript('return document.documentElement.scrollHeight') : 700;
    await this.fitViewport(900, Math.max(700, height));
    fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
    if (fullPage) await this.fitViewport(900, 700);
  }

  // Tells what the page's listeners heard, then closes its window (the
  // browser's first window stays, blank).
  async close() {
    const driver = await this.driver();
    const heard = await driver.executeScript('return window.chtconvProblems ?? []');
    for (const { kind, text } of heard) {
      for (const listener of this.listeners[kind]) {
        listener(kind === 'pageerror' ? new Error(text)
          : { text: () => text, type: () => 'error' });
      }
    }
    if (this.handle === this.owner.blank) {
      await driver.get('about:blank');
    } else {
      await driver.close();
      this.owner.current = null;
      await this.owner.use({ handle: this.owner.blank });
    }
  }
}

// An element of a WebKit page, as puppeteer's element handle.
class WebKitElement {
  constructor(page, element) {
    this.page = page;
    this.element = element;
    this.frame = { page: () => page };
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, this, ...args); }
  $(selector) { return this.evaluate((node, s) => node.querySelector(s), selector); }
  $$(selector) { return this.evaluate((node, s) => [...node.querySelectorAll(s)], selector); }
  $eval(selector, fn, ...args) {
    return this.page.evaluate(onElements(kOne, fn), this, selector, ...args);
  }
  $$eval(selector, fn, ...args) {
    return this.page.evaluate(onElements(kAll, fn), this, selector, ...args);
  }

  async click() {
    await this.page.driver();
    await this.element.click();
  }

  // Files chosen through a file input, as a user chooses them.
  async uploadFile(...files) {
    await this.page.driver();
    await this.element.sendKeys(files.join('\n'));
  }

  async select(value) {
    await this.evaluate((node, chosen) => {
      node.value = chosen;
      node.dispatchEvent(new Event('input', { bubbles: true }));
      node.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
  }
}

function unwrap(value) {
  return value instanceof WebKitElement ? value.element : value;
}

function wrap(page, value) {
  if (value instanceof WebElement) return new WebKitElement(page, value);
  if (Array.isArray(value)) return value.map((item) => wrap(page, item));
  return value;
}
