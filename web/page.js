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

function twoDigits(number) {
  return String(number).padStart(2, '0');
}

/// HH:MM:SS on a 24-hour clock, as the monitor's clock shows a time of day (the server
/// has the same rule; tests/fixtures/clock_cases.txt holds both to one table).
function clockText(hours, minutes, seconds) {
  return twoDigits(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds);
}

/// The time of day, HH:MM:SS, of the moment `ms` (since the epoch) on a clock
/// `offsetMs` ahead of UTC.
function clockAt(ms, offsetMs) {
  const time = new Date(ms + offsetMs);
  return clockText(time.getUTCHours(), time.getUTCMinutes(), time.getUTCSeconds());
}

/// The offset from UTC, in milliseconds, of an ISO 8601 time ("...T03:40:00+01:00").
function offsetMsOf(iso) {
  const offset = iso.slice(-6);
  const sign = offset[0] === '-' ? -1 : 1;
  return sign * (Number(offset.slice(1, 3)) * 60 + Number(offset.slice(4, 6))) * 60000;
}

function sinceText(line) {
  const time = clockAt(Date.parse(line.since), offsetMsOf(line.since));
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
  // The grid's fields show the texts as the server fitted them to the line's lengths,
  // given for the lines the grid has.
  for (const [field, text] of [['name', line.screen_name], ['activity', line.screen_activity]]) {
    const element = document.getElementById('l' + line.node + '-' + field);
    if (element && text !== undefined) {
      setText(element, text, flash);
      element.classList.toggle('stale', line.stale);
    }
  }
}

/// The board's local time now, as HH:MM:SS.
function boardTime() {
  return clockAt(Date.now() + clockSkewMs, zoneOffsetMs);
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
  zoneOffsetMs = offsetMsOf(iso);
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
  events.addEventListener('node', (event) => {
    showLine(JSON.parse(event.data), true);
    recordChanged();
  });
  events.addEventListener('call', recordChanged);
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
  startRecord();
});

// The record's part of the page (when tavweb keeps a record): a day of the board as a
// timeline, one row per node and one bar per call with the name on it, the activities
// inside it on hover (the bar's title) or on a tap (the line below the timeline);
// today's grows as calls begin, change and end. Below it the day's totals and the
// last callers. Every text goes in as text.
const record = {
  shown: 'today',  // 'today' or the day shown, YYYY-MM-DD
  day: null,       // the day's JSON as last fetched
  reload: 0,       // a fetch of today's calls waiting to run
};
const kRedrawMs = 30000;  // today's open calls grow this often
const kReloadMs = 2000;   // the board's changes fetch today's calls at most this often

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

function durationText(seconds) {
  return Math.floor(seconds / 3600) + ':' + twoDigits(Math.floor(seconds / 60) % 60) + ':' +
      twoDigits(seconds % 60);
}

/// HH:MM of an ISO 8601 local time: the board's own time of day.
function clockOf(iso) {
  return iso ? iso.slice(11, 16) : '';
}

/// The day after (1) or before (-1) `name` (YYYY-MM-DD).
function dayNext(name, step) {
  const day = new Date(name + 'T12:00:00Z');
  day.setUTCDate(day.getUTCDate() + step);
  return day.toISOString().slice(0, 10);
}

/// The seconds of a call, an open call of today's up to now.
function callSeconds(call, now) {
  return call.to === null && record.shown === 'today' ?
      Math.max(call.duration, now / 1000 - call.start) : call.duration;
}

function callSummary(call, now) {
  const lines = [(call.name === null ? 'a caller' : call.name) + ' on node ' + call.node + ', ' +
      (call.from_known ? '' : 'before ') + clockOf(call.from) + '\u2013' +
      (call.to === null ? 'on line' : (call.to_known ? '' : '~') + clockOf(call.to)) + ' (' +
      durationText(Math.round(callSeconds(call, now))) + ')' +
      (call.gap > 0 ? ', ' + durationText(call.gap) + ' not recorded' : '')];
  for (const span of call.activities || []) {
    lines.push(durationText(span.duration) + '  ' + span.activity +
        (span.name ? ' (as ' + span.name + ')' : ''));
  }
  return lines.join('\n');
}

/// The nodes the timeline has a row for: every node of a board of up to 64, else
/// those with a call that day.
function timelineNodes(day) {
  const lines = document.querySelectorAll('#nodes tbody tr').length;
  if (lines > 0 && lines <= 64) {
    return Array.from({length: lines}, (_, i) => i + 1);
  }
  return [...new Set(day.calls.map((call) => call.node))].sort((a, b) => a - b);
}

function drawTimeline(day) {
  const timeline = document.getElementById('timeline');
  const from = Date.parse(day.from);
  const span = Date.parse(day.to) - from;
  const now = Date.now() + clockSkewMs;
  const rows = new Map();
  const drawn = [];
  const axis = element('div', 'tl-row tl-axis');
  axis.append(element('span', 'tl-node', ''));
  const hours = element('div', 'tl-track');
  for (let hour = 0; hour < 24; hour += 3) {
    const tick = element('span', 'tl-hour', twoDigits(hour));
    tick.style.left = (hour / 24 * 100) + '%';
    hours.append(tick);
  }
  axis.append(hours);
  drawn.push(axis);
  for (const node of timelineNodes(day)) {
    const row = element('div', 'tl-row');
    row.append(element('span', 'tl-node', String(node)));
    const track = element('div', 'tl-track');
    row.append(track);
    rows.set(node, track);
    drawn.push(row);
  }
  for (const call of day.calls) {
    const track = rows.get(call.node);
    if (!track) {
      continue;
    }
    const start = Math.max(call.start * 1000, from);
    const end = Math.min(call.start * 1000 + callSeconds(call, now) * 1000, from + span);
    const bar = element('button', 'tl-bar', call.name === null ? '\u2022' : call.name);
    bar.type = 'button';
    bar.classList.toggle('open', call.to === null);
    bar.classList.toggle('unknown-start', !call.from_known);
    bar.style.left = ((start - from) / span * 100) + '%';
    bar.style.width = Math.max((end - start) / span * 100, 0.3) + '%';
    bar.title = callSummary(call, now);
    bar.addEventListener('click', () => {
      document.getElementById('call-detail').textContent = callSummary(call, Date.now() +
          clockSkewMs);
    });
    track.append(bar);
  }
  timeline.replaceChildren(...drawn);
}

function drawTotals(day) {
  const body = document.querySelector('#day-totals tbody');
  const rows = [];
  const add = (label, calls, seconds, className) => {
    const row = element('tr', className);
    row.append(element('td', '', label), element('td', '', String(calls)),
        element('td', '', durationText(seconds)));
    rows.push(row);
  };
  add('All calls', day.totals.calls, day.totals.seconds, 'total');
  for (const activity of day.totals.activities) {
    add(activity.activity, activity.calls, activity.seconds, 'activity');
  }
  for (const user of day.totals.users) {
    add(user.name === '' ? 'names not kept' : user.name, user.calls, user.seconds, 'user');
  }
  body.replaceChildren(...rows);
}

function drawLastCallers(last) {
  const rows = last.calls.map((call) => {
    const row = element('tr');
    row.append(element('td', '', String(call.node)),
        element('td', '', call.name === null ? '\u2013' : call.name),
        element('td', '', (call.from_known ? '' : '?') + call.from.slice(0, 16).replace('T', ' ')),
        element('td', '', call.to === null ? 'on line' :
            (call.to_known ? '' : '~') + clockOf(call.to)),
        element('td', '', durationText(call.duration)),
        element('td', '', call.activity));
    return row;
  });
  document.querySelector('#last-callers tbody').replaceChildren(...rows);
}

async function fetchJson(path) {
  try {
    const reply = await fetch(path);
    return reply.ok ? await reply.json() : reply.status;
  } catch (error) {
    return 0;
  }
}

/// Fetches and draws the day shown, and the last callers.
async function loadRecord() {
  const day = await fetchJson('history/' + record.shown + '.json');
  if (typeof day === 'number') {
    // No record here, or none to read just now: the part stays as it was (hidden at
    // first).
    return;
  }
  record.day = day;
  document.getElementById('history').hidden = false;
  document.getElementById('day-name').textContent = day.day;
  document.getElementById('day-pick').value = day.day;
  drawTimeline(day);
  drawTotals(day);
  const last = await fetchJson('history/last.json');
  if (typeof last !== 'number') {
    drawLastCallers(last);
  }
}

function showDay(name) {
  record.shown = name;
  document.getElementById('call-detail').textContent = '';
  loadRecord();
}

/// The board changed: today's calls are fetched again soon, once for a burst.
function recordChanged() {
  if (record.shown === 'today' && !record.reload) {
    record.reload = setTimeout(() => {
      record.reload = 0;
      loadRecord();
    }, kReloadMs);
  }
}

function startRecord() {
  const shownDay = () => record.day ? record.day.day : new Date().toISOString().slice(0, 10);
  document.getElementById('day-before').addEventListener('click',
      () => showDay(dayNext(shownDay(), -1)));
  document.getElementById('day-after').addEventListener('click',
      () => showDay(dayNext(shownDay(), 1)));
  document.getElementById('day-today').addEventListener('click', () => showDay('today'));
  document.getElementById('day-pick').addEventListener('change', (event) => {
    if (/^\d{4}-\d{2}-\d{2}$/.test(event.target.value)) {
      showDay(event.target.value);
    }
  });
  setInterval(() => {
    if (record.day && record.shown === 'today') {
      drawTimeline(record.day);
    }
  }, kRedrawMs);
  loadRecord();
}
