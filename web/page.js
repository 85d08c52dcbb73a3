// Keeps the board page live: the event stream's "board" event shows every node as it
// is, each "node" event one line that changed; a grid field whose text changed flashes
// as on the monitor's screen. While the stream is lost the page says so at once: the
// grid and the table dimmed, the clock stopped, a line saying since when, until the
// stream is back. Texts only ever go in as text, never as markup.
'use strict';

let clockSkewMs = 0;   // server time minus this browser's time
let zoneOffsetMs = 0;  // the server's offset from UTC
let clockTimer = 0;    // the clock's next tick; 0 while it stands still
let lostSince = '';    // the board's time when the stream was lost; '' while live
const kRetryMs = 3000; // a stream the browser gave up on is opened again after this

/// A text padded with blanks and cut to `length`; a negative length leaves it.
function fitted(text, length) {
  return length < 0 ? text : text.padEnd(length).slice(0, length);
}

function sinceText(line) {
  const time = line.since.slice(11, 19);
  return line.stale ? 'stale since ' + time : time;
}

function setText(element, text, flash) {
  if (element.textContent === text) {
    return;
  }
  element.textContent = text;
  if (flash) {
    element.classList.remove('flash');
    void element.offsetWidth;  // restarts the animation
    element.classList.add('flash');
  }
}

function showLine(line, flash) {
  const row = document.getElementById('node-' + line.node);
  if (row) {
    const cells = row.cells;
    setText(cells[1], line.name, false);
    setText(cells[2], line.activity, false);
    setText(cells[3], sinceText(line), false);
    row.classList.toggle('stale', line.stale);
  }
  for (const [field, text] of [['name', line.name], ['activity', line.activity]]) {
    const element = document.getElementById('l' + line.node + '-' + field);
    if (element) {
      setText(element, fitted(text, Number(element.dataset.length)), flash);
      element.classList.toggle('stale', line.stale);
    }
  }
}

function twoDigits(number) {
  return String(number).padStart(2, '0');
}

/// The board's local time now, as HH:MM:SS.
function boardTime() {
  const now = new Date(Date.now() + clockSkewMs + zoneOffsetMs);
  return twoDigits(now.getUTCHours()) + ':' + twoDigits(now.getUTCMinutes()) + ':' +
      twoDigits(now.getUTCSeconds());
}

/// Shows the board's time and ticks again at its next whole second, so that the clock
/// turns with the server's, not up to a second after it.
function runClock() {
  document.getElementById('clock').textContent = boardTime();
  const intoSecond = ((Date.now() + clockSkewMs) % 1000 + 1000) % 1000;
  clockTimer = setTimeout(runClock, 1000 - intoSecond);
}

function stopClock() {
  clearTimeout(clockTimer);
  clockTimer = 0;
}

/// Takes the server's clock from an ISO 8601 time with offset ("...T03:40:00+01:00").
/// The server gives its time in whole seconds, cut: its clock stood somewhere in the
/// second after that, so the middle of that second is the best guess.
function takeServerTime(iso) {
  const offset = iso.slice(-6);
  const sign = offset[0] === '-' ? -1 : 1;
  zoneOffsetMs = sign * (Number(offset.slice(1, 3)) * 60 + Number(offset.slice(4, 6))) * 60000;
  clockSkewMs = Date.parse(iso) + 500 - Date.now();
}

/// The stream is lost: says so once, with the board's time it was lost at.
function showLost(status) {
  if (!lostSince) {
    lostSince = boardTime();
    stopClock();
    document.body.classList.add('offline');
  }
  status.textContent = 'Not live since ' + lostSince + ': the board cannot be reached; ' +
      'trying again.';
}

/// The stream is back with the whole board.
function showLive(status) {
  lostSince = '';
  document.body.classList.remove('offline');
  status.textContent = '';
  if (!clockTimer) {
    runClock();
  }
}

function connect() {
  const status = document.getElementById('status');
  if (!lostSince) {
    status.textContent = 'Connecting to the board.';
  }
  const events = new EventSource('events');
  events.addEventListener('board', (event) => {
    const board = JSON.parse(event.data);
    stopClock();
    takeServerTime(board.time);
    board.nodes.forEach((line) => showLine(line, false));
    showLive(status);
  });
  events.addEventListener('node', (event) => showLine(JSON.parse(event.data), true));
  events.addEventListener('error', () => {
    showLost(status);
    // The browser retries by itself unless the answer made it give up (a busy server).
    if (events.readyState === EventSource.CLOSED) {
      setTimeout(connect, kRetryMs);
    }
  });
}

document.addEventListener('DOMContentLoaded', () => {
  takeServerTime(document.getElementById('clock').dataset.time);
  runClock();
  connect();
});
