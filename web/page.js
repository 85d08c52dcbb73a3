// Keeps the board page live: the event stream's "board" event shows every node as it
// is, each "node" event one line that changed; a grid field whose text changed flashes
// as on the monitor's screen. Texts only ever go in as text, never as markup.
'use strict';

let clockSkewMs = 0;   // server time minus this browser's time
let zoneOffsetMs = 0;  // the server's offset from UTC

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

function showClock() {
  const clock = document.getElementById('clock');
  const now = new Date(Date.now() + clockSkewMs + zoneOffsetMs);
  clock.textContent = twoDigits(now.getUTCHours()) + ':' + twoDigits(now.getUTCMinutes()) +
      ':' + twoDigits(now.getUTCSeconds());
}

/// Takes the server's clock from an ISO 8601 time with offset ("...T03:40:00+01:00").
function takeServerTime(iso) {
  const offset = iso.slice(-6);
  const sign = offset[0] === '-' ? -1 : 1;
  zoneOffsetMs = sign * (Number(offset.slice(1, 3)) * 60 + Number(offset.slice(4, 6))) * 60000;
  clockSkewMs = Date.parse(iso) - Date.now();
}

function connect() {
  const status = document.getElementById('status');
  status.textContent = 'Connecting to the board.';
  const events = new EventSource('/events');
  events.addEventListener('board', (event) => {
    const board = JSON.parse(event.data);
    takeServerTime(board.time);
    board.nodes.forEach((line) => showLine(line, false));
    status.textContent = '';
  });
  events.addEventListener('node', (event) => showLine(JSON.parse(event.data), true));
  events.addEventListener('error', () => {
    status.textContent = 'Connection to the board lost; trying again.';
  });
}

document.addEventListener('DOMContentLoaded', () => {
  takeServerTime(document.getElementById('clock').dataset.time);
  connect();
  setInterval(showClock, 1000);
});
