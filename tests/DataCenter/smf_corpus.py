#!/usr/bin/env python3
"""Standard MIDI Files for the pattern conversion tests, written and read by mido.

  smf_corpus.py corpus FOLDER   writes the corpus files and FOLDER/expected.json:
                                for each file what an import must give, worked
                                out from mido's own reading of the file
  smf_corpus.py read FILE...    prints mido's reading of each file as JSON

Pattern ticks: with division d, SMF tick t maps to
384 * (t div 4d) + ((t mod 4d) * 96) div d, and at most 99 measures are taken.
"""

import json
import os
import random
import sys

import mido

GLOBAL = 0
KEYBOARD = 1
MAX_MEASURES = 99


def pattern_tick(t, d):
    return 384 * (t // (4 * d)) + ((t % (4 * d)) * 96) // d


def expected_import(path, global_channel=GLOBAL, keyboard_channel=KEYBOARD):
    """What the import of the file must give, from mido's reading."""
    mid = mido.MidiFile(path)
    d = mid.ticks_per_beat
    cut = MAX_MEASURES * 4 * d

    events = []  # (tick, track, order, message)
    track_ends = []
    for index, track in enumerate(mid.tracks):
        now = 0
        for order, message in enumerate(track):
            now += message.time
            events.append((now, index, order, message))
        track_ends.append(now)
    events.sort(key=lambda e: (e[0], e[1], e[2]))

    title = b"INITPTRN"
    for message in mid.tracks[0] if mid.tracks else []:
        if message.type == "track_name":
            title = message.name.encode("latin-1")[:8].ljust(8, b" ")
    sample = 0
    sounding = {}
    notes = []
    for tick, _, _, message in events:
        if tick >= cut:
            break
        if message.type == "program_change" and message.channel == keyboard_channel:
            sample = message.program
        if message.type not in ("note_on", "note_off"):
            continue
        if message.channel == global_channel:
            k = 0
        elif message.channel == keyboard_channel:
            k = 1
        else:
            continue
        key = (k, message.note)
        at = pattern_tick(tick, d)
        if key in sounding:
            start, velocity = sounding.pop(key)
            notes.append([k, message.note, velocity, start, at])
        if message.type == "note_on" and message.velocity > 0:
            sounding[key] = (at, message.velocity)

    last = max(track_ends) if track_ends else 0
    if last >= cut:
        length = MAX_MEASURES
        end = MAX_MEASURES * 384
    else:
        length = max(1, last // (4 * d) + (0 if last > 0 and last % (4 * d) == 0 else 1))
        end = pattern_tick(last, d)
    for (k, note), (start, velocity) in sounding.items():
        notes.append([k, note, velocity, start, end])
    notes.sort()
    return {
        "notes": notes,
        "name": title.decode("latin-1").upper(),
        "sample": sample,
        "length": length,
    }


def write(folder, name, mid):
    path = os.path.join(folder, name)
    mid.save(path)
    return path


def track(*messages):
    t = mido.MidiTrack()
    t.extend(messages)
    return t


def corpus(folder):
    os.makedirs(folder, exist_ok=True)
    files = {}

    def add(name, mid, kind="compare"):
        files[name] = (write(folder, name, mid), kind)

    # One note in format 0 at each division, crossing a measure boundary.
    for d in (96, 480, 960, 100):
        mid = mido.MidiFile(type=0, ticks_per_beat=d)
        mid.tracks.append(
            track(
                mido.MetaMessage("track_name", name="div%d" % d),
                mido.Message("note_on", channel=GLOBAL, note=60, velocity=100, time=d),
                mido.Message("note_off", channel=GLOBAL, note=60, velocity=0, time=4 * d),
                mido.MetaMessage("end_of_track", time=d // 3),
            )
        )
        add("single_div%d.mid" % d, mid)

    # Format 1: both channels plus an ignored third, velocity-0 note ons, a
    # program change on the keyboard channel, a long lower-case name, a
    # text event over 255 bytes and a SysEx.
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    mid.tracks.append(
        track(
            mido.MetaMessage("track_name", name="lower case long name"),
            mido.MetaMessage("text", text="x" * 300),
            mido.MetaMessage("set_tempo", tempo=400000),
            mido.Message("sysex", data=[0x7E, 0x7F, 0x09, 0x01]),
            mido.MetaMessage("end_of_track", time=0),
        )
    )
    mid.tracks.append(
        track(
            mido.MetaMessage("track_name", name="drums"),
            mido.Message("note_on", channel=GLOBAL, note=36, velocity=90, time=0),
            mido.Message("note_on", channel=GLOBAL, note=36, velocity=0, time=240),
            mido.Message("note_on", channel=GLOBAL, note=38, velocity=70, time=240),
            mido.Message("note_off", channel=GLOBAL, note=38, velocity=64, time=480),
            mido.Message("control_change", channel=GLOBAL, control=7, value=100, time=0),
            mido.MetaMessage("end_of_track", time=0),
        )
    )
    mid.tracks.append(
        track(
            mido.Message("program_change", channel=KEYBOARD, program=17, time=0),
            mido.Message("note_on", channel=KEYBOARD, note=64, velocity=50, time=120),
            mido.Message("note_on", channel=2, note=65, velocity=50, time=0),
            mido.Message("note_off", channel=KEYBOARD, note=64, velocity=0, time=600),
            mido.Message("note_off", channel=2, note=65, velocity=0, time=0),
            mido.Message("pitchwheel", channel=KEYBOARD, pitch=100, time=10),
            mido.MetaMessage("end_of_track", time=0),
        )
    )
    add("both_channels.mid", mid)

    # Notes on measure boundaries: a note ending where the next begins, a
    # note that starts and ends on a boundary, and a retriggered note.
    d = 96
    mid = mido.MidiFile(type=0, ticks_per_beat=d)
    mid.tracks.append(
        track(
            mido.Message("note_on", channel=GLOBAL, note=50, velocity=10, time=0),
            mido.Message("note_off", channel=GLOBAL, note=50, velocity=0, time=4 * d),
            mido.Message("note_on", channel=GLOBAL, note=52, velocity=20, time=0),
            mido.Message("note_on", channel=GLOBAL, note=50, velocity=30, time=0),
            mido.Message("note_on", channel=GLOBAL, note=52, velocity=40, time=d),
            mido.Message("note_off", channel=GLOBAL, note=52, velocity=0, time=3 * d),
            mido.Message("note_off", channel=GLOBAL, note=50, velocity=0, time=0),
            mido.Message("note_on", channel=KEYBOARD, note=70, velocity=99, time=4 * d),
            mido.Message("note_off", channel=KEYBOARD, note=70, velocity=0, time=0),
            mido.MetaMessage("end_of_track", time=4 * d),
        )
    )
    add("boundaries.mid", mid)

    # More than 99 measures: one note per measure for 120 measures, and a
    # note held across the cut.
    d = 480
    messages = []
    for m in range(120):
        messages.append(mido.Message("note_on", channel=GLOBAL, note=40 + m % 40, velocity=64, time=0 if m == 0 else d))
        messages.append(mido.Message("note_off", channel=GLOBAL, note=40 + m % 40, velocity=0, time=3 * d))
    mid = mido.MidiFile(type=1, ticks_per_beat=d)
    mid.tracks.append(track(*messages, mido.MetaMessage("end_of_track", time=0)))
    mid.tracks.append(
        track(
            mido.Message("note_on", channel=KEYBOARD, note=90, velocity=5, time=98 * 4 * d + d),
            mido.Message("note_off", channel=KEYBOARD, note=90, velocity=0, time=10 * 4 * d),
            mido.MetaMessage("end_of_track", time=0),
        )
    )
    add("long.mid", mid)

    # Random notes on both channels at division 100, for a wider comparison.
    rng = random.Random(4807)
    mid = mido.MidiFile(type=1, ticks_per_beat=100)
    for channel in (GLOBAL, KEYBOARD, 5):
        now = 0
        timed = []
        for _ in range(60):
            start = rng.randrange(0, 40 * 400)
            length = rng.randrange(1, 300)
            note = rng.randrange(30, 90)
            timed.append((start, 1, note, rng.randrange(1, 128)))
            timed.append((start + length, 0, note, 0))
        timed.sort()
        messages = []
        for at, on, note, velocity in timed:
            kind = "note_on" if on else "note_off"
            messages.append(mido.Message(kind, channel=channel, note=note, velocity=velocity, time=at - now))
            now = at
        mid.tracks.append(track(*messages, mido.MetaMessage("end_of_track", time=0)))
    add("random.mid", mid)

    # Eight measures, for an export whose recorded length is longer than
    # the length set.
    d = 96
    messages = []
    for m in range(8):
        messages.append(mido.Message("note_on", channel=KEYBOARD, note=60 + m, velocity=80, time=0 if m == 0 else 2 * d))
        messages.append(mido.Message("note_off", channel=KEYBOARD, note=60 + m, velocity=0, time=2 * d))
    mid = mido.MidiFile(type=0, ticks_per_beat=d)
    mid.tracks.append(track(*messages, mido.MetaMessage("end_of_track", time=0)))
    add("eight.mid", mid)

    # Dense enough to pass the size limit.
    d = 96
    messages = []
    for i in range(9000):
        messages.append(mido.Message("note_on", channel=GLOBAL, note=i % 100, velocity=100, time=0 if i == 0 else 1))
        messages.append(mido.Message("note_off", channel=GLOBAL, note=i % 100, velocity=0, time=1))
    mid = mido.MidiFile(type=0, ticks_per_beat=d)
    mid.tracks.append(track(*messages, mido.MetaMessage("end_of_track", time=0)))
    add("dense.mid", mid, kind="sizeover")

    expected = {}
    for name, (path, kind) in files.items():
        entry = {"kind": kind}
        if kind == "compare":
            entry.update(expected_import(path))
        expected[name] = entry
    with open(os.path.join(folder, "expected.json"), "w") as out:
        json.dump(expected, out, indent=1)


def read(paths):
    result = {}
    for path in paths:
        mid = mido.MidiFile(path)
        tracks = []
        for t in mid.tracks:
            now = 0
            messages = []
            for message in t:
                now += message.time
                entry = {"tick": now, "type": message.type}
                for field in ("channel", "note", "velocity", "program", "tempo"):
                    if hasattr(message, field):
                        entry[field] = getattr(message, field)
                if message.type == "track_name":
                    entry["name"] = message.name
                messages.append(entry)
            tracks.append(messages)
        result[os.path.basename(path)] = {"type": mid.type, "division": mid.ticks_per_beat, "tracks": tracks}
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "corpus":
        corpus(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "read":
        read(sys.argv[2:])
    else:
        sys.exit(__doc__)
