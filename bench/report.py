#!/usr/bin/env python3
"""Turns the results of scripts/bench.sh into docs/performance.md.

Reads <results>/xwatch.txt (one line of name=value pairs per run of bench/xwatch), <results>/wayland.txt (the
same of bench/wlwatch.py), <results>/ticks.txt (the tick log of the DUEL_TIMER_LOG build) and
<results>/paint_bench.json (Google Benchmark), and writes the
figures, each beside the minimal SDL2 program's or the frame copy's, with the targets they are held to.
bench/endurance.md (soak, fuzzing, fault runs, which bench.sh does not repeat) and bench/web.md (the browser
games, written by scripts/bench-web.sh) are appended as they are.
"""
import argparse
import datetime
import json
import os
import platform
import statistics
import subprocess


def median(values):
    return statistics.median(values) if values else float("nan")


def quartiles(values):
    if len(values) < 4:
        return (min(values), max(values)) if values else (float("nan"), float("nan"))
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def read_runs(path):
    runs = []
    with open(path) as f:
        for line in f:
            fields = dict(item.split("=", 1) for item in line.split() if "=" in item)
            runs.append(fields)
    return runs


def values(runs, program, mode, key):
    out = []
    for r in runs:
        if r.get("program") == program and r.get("mode") == mode and key in r:
            try:
                v = float(r[key])
            except ValueError:
                continue
            if v >= 0:
                out.append(v)
    return out


def failures(runs):
    return [r for r in runs if "error" in r]


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break

    def package_version(name):
        try:
            return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True, text=True).stdout
        except OSError:
            return "?"

    return {
        "cpus": os.cpu_count(),
        "model": model,
        "kernel": platform.release(),
        "sdl": package_version("libsdl2-2.0-0"),
        "load": open("/proc/loadavg").read().split()[:3],
    }


def verdict(ok):
    return "met" if ok else "**missed**"


def server_load_lines(path, busy):
    """The section of bench/server_load's figures (server_load.json), with its target."""
    with open(path) as f:
        r = json.load(f)
    server = r.get("server") or {}
    refusals = sum((server.get("refusals") or {}).values()) + sum((server.get("closes") or {}).values())
    ok = r["rooms_ready"] >= 10000 and r["faults"] == 0 and refusals == 0
    lines = ["## The game server under load", "",
             f"`bench/server_load`: one `duelserver` pinned to one core (`taskset`), {r['rooms']} rooms "
             f"({r['connections']} WebSocket connections from 127.1.0.0/16, eight rooms an address, inside the "
             "server's default limits) playing at once, half duelpad and half duelpick, games back to back with "
             f"commitments and openings, for {r['play_seconds']:.0f} s; the load generator on the other core."
             + (" The machine was busy with other work meanwhile." if busy else ""), "",
             "| figure | value |", "|---|---|",
             f"| rooms in at once (target ≥ 10 000 on one core) | {r['rooms_ready']} |",
             f"| rooms in after | {r['connect_seconds']:.1f} s |",
             f"| games played | {r['games']} |",
             f"| server memory: idle, with every room in, peak | {r['server_rss_idle_kib'] / 1024:.1f} / "
             f"{r['server_rss_loaded_kib'] / 1024:.1f} / {r['server_rss_peak_kib'] / 1024:.1f} MiB |",
             f"| memory per room (peak over idle, per room) | {r['kib_per_room']:.1f} KiB |",
             f"| server processor time while playing | {r['server_cpu_percent']:.0f} % of one core |",
             f"| frames per second, both ways | {r['frames_per_second']:.0f} |",
             f"| duelpick: second choice to the result on both screens, p50 / p99 | "
             f"{r['duelpick_result_p50_ms']:.1f} / {r['duelpick_result_p99_ms']:.1f} ms |",
             f"| duelpad: result on both screens behind the blue step (6.9 s after opening), p50 / p99 | "
             f"{r['duelpad_result_late_p50_ms']:.1f} / {r['duelpad_result_late_p99_ms']:.1f} ms |",
             f"| refusals and closes by the server, faults seen by the players | {refusals}, {r['faults']} |", "",
             f"Target: at least 10 000 rooms on one core, no refusal or fault: {verdict(ok)}."
             + (" The machine's hard limit on open files per process held the run below 10 000 rooms: each room "
                "takes two of the server's files, and `scripts/bench.sh` runs as many rooms as the limit allows."
                if r["rooms"] < 10000 else ""), ""]
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    runs = read_runs(os.path.join(args.results, "xwatch.txt"))
    m = machine()
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    load_at_start = ""
    started = os.path.join(args.results, "started")
    if os.path.exists(started):
        with open(started) as f:
            when, _, load_at_start = f.read().partition("\n")
            now = when.strip()
            load_at_start = load_at_start.strip()
    lines = []
    add = lines.append

    add("# Performance")
    add("")
    add("Measured by `scripts/bench.sh`, which writes this file; the sections after the figures are kept in "
        "`bench/notes.md` and `bench/endurance.md`. Every figure is set beside the same figure of a minimal SDL2 "
        "program (`bench/minimal_sdl.cpp`: one 617 × 266 window, the same hints and subsystem as the layer's SDL "
        "backend, one filled rectangle, a rectangle filled on Return) or, in process, beside copying one frame of "
        "the mouse board's size. The machines are shared and noisy: figures are medians over several runs, with "
        "the programs interleaved run by run, and comparisons are ratios of medians.")
    add("")
    add(f"- Date: {now}")
    add(f"- Machine: {m['cpus']} CPUs, {m['model']}, Linux {m['kernel']}; SDL2 {m['sdl']}; Xvfb, no window manager")
    if load_at_start:
        add(f"- Load average (1, 5, 15 min) when the runs started: {load_at_start}; when the report was written: "
            f"{' '.join(m['load'])}")
    else:
        add(f"- Load average when the report was written: {' '.join(m['load'])}")
    priority_file = os.path.join(args.results, "priority")
    if os.path.exists(priority_file):
        with open(priority_file) as f:
            priority = f.read().strip()
        if priority == "normal":
            add("- Priority: normal, among the machine's other work")
        else:
            add(f"- Priority: real time (`{priority}`) for the X server, the observer, the programs and the in-process "
                "benchmark, so that the "
                "machine's other work does not fall on the figures (`PRIORITY=normal` measures without it)")
    add(f"- Runs: {args.runs} per start and key figure; build: Release (`build/bench`)")
    add("- Command: `scripts/bench.sh` (environment: `RUNS`, `IDLE_RUNS`, `COUNTDOWN_RUNS`, `PRIORITY`)")
    bad = failures(runs)
    if bad:
        add(f"- Failed runs left out: {len(bad)} ({', '.join(sorted({r.get('program', '?') + ': ' + r['error'] for r in bad}))})")
    add("")

    targets = []

    # --- start ---
    add("## Start to first frame")
    add("")
    add("`bench/xwatch start`: the time is taken in the child just before `exec`; the window is found by "
        "`_NET_WM_PID` when it is mapped; the first frame is the first XDamage report on it after which its "
        "pixels are painted (not all zero; for duelpad the square's blue must be there too).")
    add("")
    add("| program | mapped (median) | first frame (median) | first frame, quartiles | × minimal | CPU used by then (median) | × minimal |")
    add("|---|---|---|---|---|---|---|")
    base = median(values(runs, "minimal", "start", "frame_ms"))
    base_cpu = median(values(runs, "minimal", "start", "start_cpu_ms"))
    start_ratio = {}
    # The floor (bench/minimal_xlib) is shown where it was measured.
    programs = [p for p in ("minimal", "duelpad", "duelpick", "floor") if p != "floor" or values(runs, p, "start", "frame_ms")]
    for p in programs:
        f = values(runs, p, "start", "frame_ms")
        mp = values(runs, p, "start", "map_ms")
        cpu = median(values(runs, p, "start", "start_cpu_ms"))
        q1, q3 = quartiles(f)
        start_ratio[p] = median(f) / base
        add(f"| {p} | {median(mp):.1f} ms | {median(f):.1f} ms | {q1:.1f}–{q3:.1f} ms | {start_ratio[p]:.2f} | "
            f"{cpu:.1f} ms | {cpu / base_cpu:.2f} |")
    add("")
    add("The CPU time is the program's own (`schedstat`) when its first frame was seen; it moves much less with "
        "the machine's load than the elapsed time does. When the observer itself is delayed the map and the "
        "frame are seen at the same moment. *floor* is `bench/minimal_xlib`, the least Xlib program showing the "
        "same window (no SDL, no input method, no extensions): the distance left to what any X program pays. "
        "Every program runs in the locale C.UTF-8.")
    add("")
    for p in ("duelpad", "duelpick"):
        targets.append((f"{p}: start to first frame ≤ 0.8× minimal", f"{start_ratio[p]:.2f}×", start_ratio[p] <= 0.8))

    # --- memory ---
    add("## Peak memory")
    add("")
    add("VmHWM from `/proc/PID/status`, read just before the program is ended: after its start (first frame and "
        "300 ms), and for duelpad also after a whole game (the countdown runs below); *floor* as above.")
    add("")
    add("| program | peak RSS after start | × minimal | peak RSS after a game | × minimal |")
    add("|---|---|---|---|---|")
    base_hwm = median(values(runs, "minimal", "start", "hwm_kb"))
    base_game = median(values(runs, "minimal", "countdown", "hwm_kb"))
    for p in programs:
        h = median(values(runs, p, "start", "hwm_kb"))
        g = values(runs, p, "countdown", "hwm_kb")
        gtext = f"{median(g) / 1024:.2f} MiB | {median(g) / base_game:.2f}" if g else "– | –"
        add(f"| {p} | {h / 1024:.2f} MiB | {h / base_hwm:.3f} | {gtext} |")
        if p in ("duelpad", "duelpick"):
            # duelpick holds its picture, a mebibyte, for as long as it runs.
            limit = 1.0 if p == "duelpad" else 1.15
            targets.append((f"{p}: peak RSS ≤ {limit}× minimal",
                            f"{h / base_hwm:.3f}× ({(h - base_hwm) / 1024:+.2f} MiB)", h / base_hwm <= limit))
    add("")

    # --- Wayland ---
    wayland_path = os.path.join(args.results, "wayland.txt")
    if os.path.exists(wayland_path):
        wruns = read_runs(wayland_path)
        add("## On Wayland")
        add("")
        add("`bench/wlwatch.py` on sway 1.7's headless backend (pixman renderer, one output at scale 1, no X server "
            "and no Xwayland): the time from just before the program is started to sway's event for its new "
            "window, which sway sends when the window is mapped, that is when the program commits its first "
            "buffer (its first painted frame); then, 300 ms later, its peak memory (VmHWM). The minimal program "
            "is the same as above, but SDL has a window surface on Wayland only through OpenGL (its texture "
            "framebuffer, here on Mesa's software renderer); the games show their frames in shared-memory "
            "buffers of their own.")
        add("")
        add("| program | first frame (median) | quartiles | × minimal | peak RSS after start | × minimal | threads |")
        add("|---|---|---|---|---|---|---|")
        wbase = median(values(wruns, "minimal", "wayland-start", "first_frame_ms"))
        wbase_rss = median(values(wruns, "minimal", "wayland-start", "peak_rss_kib"))
        for p in ("minimal", "duelpad", "duelpick"):
            f = values(wruns, p, "wayland-start", "first_frame_ms")
            rss = median(values(wruns, p, "wayland-start", "peak_rss_kib"))
            threads = median(values(wruns, p, "wayland-start", "threads"))
            q1, q3 = quartiles(f)
            add(f"| {p} | {median(f):.1f} ms | {q1:.1f}–{q3:.1f} ms | {median(f) / wbase:.2f} | {rss / 1024:.2f} MiB | "
                f"{rss / wbase_rss:.2f} | {threads:.0f} |")
            if p != "minimal":
                targets.append((f"{p} on Wayland: start to first frame ≤ 1.0× minimal", f"{median(f) / wbase:.2f}×",
                                median(f) / wbase <= 1.0))
                targets.append((f"{p} on Wayland: peak RSS ≤ 1.0× minimal", f"{rss / wbase_rss:.2f}×",
                                rss / wbase_rss <= 1.0))
        bad = failures(wruns)
        if bad:
            add("")
            add(f"Failed runs left out: {len(bad)}.")
        add("")

    # --- key ---
    add("## Key press to frame")
    add("")
    add("`bench/xwatch key`: Return pressed through XTEST on the focused window; the time until the pixel at "
        "client (300, 100) reads green through `XGetImage`, checked at every XDamage report.")
    add("")
    add("| program | Return to green (median) | quartiles | × minimal |")
    add("|---|---|---|---|")
    base_key = median(values(runs, "minimal", "key", "key_ms"))
    key_ratio = 1.0
    for p in [p for p in ("minimal", "duelpad", "floor") if values(runs, p, "key", "key_ms")]:
        k = values(runs, p, "key", "key_ms")
        q1, q3 = quartiles(k)
        ratio = median(k) / base_key
        if p == "duelpad":
            key_ratio = ratio
        add(f"| {p} | {median(k):.2f} ms | {q1:.2f}–{q3:.2f} ms | {ratio:.2f} |")
    add("")
    targets.append(("duelpad: key press to frame ≤ 1.1× minimal", f"{key_ratio:.2f}×", key_ratio <= 1.1))

    # --- idle and countdown ---
    add("## CPU time and wake-ups")
    add("")
    add("CPU time from `/proc/PID/task/*/schedstat` (nanoseconds; `/proc/PID/stat` counts only 10 ms ticks), "
        "wake-ups as voluntary context switches summed over the threads, both as differences over the span. "
        "Idle: 10 s after the first frame and 1 s of settling, nothing happening (duelpick with key.bmp present). "
        "Countdown: from Return to 7 s later (duelpad: the whole countdown and the reveal).")
    add("")
    add("| program | span | CPU (median) | wake-ups (median) | preemptions (median) | repaints seen | threads |")
    add("|---|---|---|---|---|---|---|")
    for p in ("minimal", "duelpad", "duelpick"):
        cpu = values(runs, p, "idle", "idle_cpu_ms")
        vol = values(runs, p, "idle", "idle_voluntary")
        inv = values(runs, p, "idle", "idle_involuntary")
        dmg = values(runs, p, "idle", "idle_damage")
        thr = values(runs, p, "idle", "threads")
        add(f"| {p} | 10 s idle | {median(cpu):.3f} ms | {median(vol):.0f} | {median(inv):.0f} | {median(dmg):.0f} | "
            f"{median(thr):.0f} |")
        if p != "minimal":
            ok = median(vol) == 0 and max(cpu, default=99) <= 1.0
            targets.append((f"{p}: idle 10 s, no wake-ups, ≤ 1 ms CPU",
                            f"{median(vol):.0f} wake-ups, {max(cpu, default=float('nan')):.3f} ms CPU (worst run)", ok))
    for p in ("minimal", "duelpad"):
        cpu = values(runs, p, "countdown", "game_cpu_ms")
        vol = values(runs, p, "countdown", "game_voluntary")
        inv = values(runs, p, "countdown", "game_involuntary")
        add(f"| {p} | Return + 7 s | {median(cpu):.3f} ms | {median(vol):.0f} | {median(inv):.0f} | – | – |")
    add("")

    # --- timer ---
    add("## The timer's schedule")
    add("")
    add("A countdown's three steps fall ideally 2300, 4600 and 6900 ms after the opening. Seen from outside, "
        "each step is the frame in which the square's colour changes, timed from the frame that turned it green "
        "(both frames pass through the same presentation path). Logged inside, by a build with "
        "`-DDUEL_TIMER_LOG=ON`, each tick is timed from the moment the timer was switched on.")
    add("")
    add("| step | ideal | outside: late by (median) | outside: worst | inside: late by (median) | inside: worst |")
    add("|---|---|---|---|---|---|")
    ticks = []
    path = os.path.join(args.results, "ticks.txt")
    if os.path.exists(path):
        with open(path) as f:
            ticks = [float(line.split()[1]) for line in f if line.startswith("tick ")]
    worst_all = 0.0
    drifts = []
    inside_by_step = [[], [], []]
    for i, t in enumerate(ticks):
        inside_by_step[i % 3].append(t - 2300 * (i % 3 + 1))
    outside_by_step = []
    for step, colour in enumerate(("ffff00", "ff0000", "0000ff")):
        ideal = 2300 * (step + 1)
        late = [v - ideal for v in values(runs, "duelpad", "countdown", "step_" + colour) +
                values(runs, "duelpad-timerlog", "countdown", "step_" + colour)]
        outside_by_step.append(late)
        inside = inside_by_step[step]
        worst_out = max((abs(v) for v in late), default=float("nan"))
        worst_in = max((abs(v) for v in inside), default=float("nan"))
        worst_all = max(worst_all, worst_in if inside else 0.0)
        add(f"| {step + 1} | {ideal} ms | {median(late):+.2f} ms | {worst_out:.2f} ms | {median(inside):+.2f} ms | "
            f"{worst_in:.2f} ms |")
    for k in range(0, len(ticks) - 2, 3):
        drifts.append((ticks[k + 2] - 6900) - (ticks[k] - 2300))
    add("")
    if drifts:
        add(f"Drift (inside: lateness of the third step minus that of the first, per countdown): median "
            f"{median(drifts):+.2f} ms, worst {max(abs(d) for d in drifts):.2f} ms over {len(drifts)} countdowns.")
        add("")
    within = sum(1 for i, t in enumerate(ticks) if abs(t - 2300 * (i % 3 + 1)) <= 2.0)
    targets.append(("timer: each step within 2 ms of its ideal time (inside)",
                    f"{within} of {len(ticks)} steps; worst {worst_all:.2f} ms", bool(ticks) and worst_all <= 2.0))
    # Drift is lateness that grows from step to step; one late step on a busy machine is jitter, which the
    # worst case above already shows.
    targets.append(("timer: no drift (third step's lateness less the first's, median)",
                    f"{median(drifts):+.2f} ms" if drifts else "–", bool(drifts) and abs(median(drifts)) <= 0.5))

    # --- in process ---
    add("## In process (Google Benchmark, headless backend)")
    add("")
    add("`bench/paint_bench`, 15 repetitions, medians; the yardstick is `std::copy` of one 601 × 437 frame of "
        "32-bit pixels, what the memory allows for touching that many pixels once.")
    add("")
    with open(os.path.join(args.results, "paint_bench.json")) as f:
        bench = json.load(f)
    med = {}
    for b in bench["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            med[b["run_name"]] = b["real_time"] * scale  # microseconds
    copy = med.get("BM_CopyFrame", float("nan"))
    names = {
        "BM_CopyFrame": "copy one 601 × 437 frame (yardstick)",
        "BM_CopyFrame2x": "copy one 1202 × 874 frame (the yardstick at 200 %)",
        "BM_DuelpadRepaint": "duelpad: full repaint (expose: erase, FormPaint, show)",
        "BM_DuelpadRepaint2x": "duelpad: the same at 200 % (1234 × 532, four times the pixels)",
        "BM_DuelpadRepaintCold": "duelpad: full repaint, the caches emptied before each",
        "BM_DuelpadRepaint2xCold": "duelpad: the same at 200 %",
        "BM_DuelpickRepaint": "duelpick: full repaint of the board with key.bmp",
        "BM_DuelpickRepaint2x": "duelpick: the same at 200 % (1202 × 874)",
        "BM_DuelpickRepaintCold": "duelpick: full repaint, the caches emptied before each",
        "BM_DuelpickRepaint2xCold": "duelpick: the same at 200 %",
        "BM_KeyLegend20pt": "the key legend at 20 pt (longest text), glyphs cached",
        "BM_DecodeKeyBmp": "decoding key.bmp (601 × 437, 24 bits)",
        "BM_TextEngineStart": "text engine start: fontconfig lookup, face, first screen's glyphs",
        "BM_TextEngineStartFaceOnly": "the same without fontconfig (face opened by path)",
    }
    add("| what | median | × frame copy |")
    add("|---|---|---|")
    for key, label in names.items():
        if key in med:
            add(f"| {label} | {med[key]:.1f} µs | {med[key] / copy:.1f} |")
    add("")
    repaint = med.get("BM_DuelpickRepaint", float("nan"))
    targets.append(("duelpick: full repaint of the board ≤ 0.5 ms", f"{repaint / 1000:.3f} ms", repaint <= 500))
    # At 200 % a repaint touches four times the pixels; it may take at most four times as long. Both ways of
    # measuring are shown: repeated repaints keep a 100 % frame in the processor's caches, not a 200 % one.
    for program in ("duelpad", "duelpick"):
        key = "BM_" + program.capitalize() + "Repaint"
        for cold, how in (("", "repeated"), ("Cold", "caches emptied")):
            ratio = med.get(key + "2x" + cold, float("nan")) / med.get(key + cold, float("nan"))
            targets.append((f"{program}: full repaint at 200 % ≤ 4× the 100 % time ({how})", f"{ratio:.2f}×",
                            ratio <= 4.0))

    # --- targets ---
    load_file = os.path.join(args.results, "server_load.json")
    if os.path.exists(load_file):
        lines.extend(server_load_lines(load_file, bool(load_at_start)))
    add("## Targets")
    add("")
    add("| target | measured | |")
    add("|---|---|---|")
    for name, measured, ok in targets:
        add(f"| {name} | {measured} | {verdict(ok)} |")
    add("")

    here = os.path.dirname(os.path.abspath(__file__))
    for extra in ("notes.md", "endurance.md", "web.md"):
        p = os.path.join(here, extra)
        if os.path.exists(p):
            with open(p) as f:
                lines.append(f.read().rstrip("\n"))
            add("")

    with open(args.output, "w") as f:
        f.write("\n".join(lines))
        f.write("\n")


if __name__ == "__main__":
    main()
