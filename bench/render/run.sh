#!/usr/bin/env bash
# The render bench: the engine against two anchors, LÖVE and SFML, on the same
# workloads, side by side in one run. Each program runs under Xvfb with Mesa's
# software GL (llvmpipe), vsync off, an 800 by 600 window and the same frame
# count; the rounds interleave the three programs so that a change in the
# machine's load falls on all of them alike. Read the ratios, not the times.
#
#   bash bench/render/run.sh [--rounds N] [--frames N] [--warmup N] [--only REGEX]
#                            [--cores LIST] [--load N]
#
# --cores LIST pins the display server and all three programs to those cores
# (taskset's list, e.g. 0,1), so that they meet the same few cores as a
# player's machine gives them; without it they run where the system puts them.
#
# --load N measures everything twice: first as it is, then with N busy
# workers (load.c) that stream through memory, each pinned to a core of its
# own outside the --cores list (unpinned without one), as other work on a
# shared machine does; it prints both tables, the quiet one first.
#
# BENCH_ENGINE=<program> runs a given build of the engine's program instead
# of building one (to set a change against the program from before it).
# BENCH_GAME=<folder> measures the game built in that folder (its kestlund
# and assets) instead of building it.
#
# The engine's sprite workloads are zoro::Sprite entities in the default scene,
# moved every frame through get_pos()->set_xy as the game moves things, and
# drawn by the renderer's own pass; the anchors move plain records and draw
# them their usual way. "text" is a small text whose numbers change every
# frame; "text 10000" a text of 10 000 characters (100 lines of 100) whose
# every line changes every frame.
#
# Prints a table of the median milliseconds per frame, the main thread's CPU
# milliseconds per frame (the update and render without the swap, read from
# the thread's own clock by the counter), the GL draw calls per
# frame (counted by a preloaded counter of glDraw* calls, drawcount.c) and the
# engine's time as a share of each anchor's, then the engine's heap
# allocations per steady frame. The start-up row is the time from starting
# the process to its first drawn frame.
#
# Last, the desk: the game itself, played by its scripted player to the
# week's desk, where the player sits still (KESTLUND_AUTOPLAY_DESK_IDLE) while
# the game draws as it does for a player: a frame that shows nothing new is
# not drawn again. The figure is the main thread's CPU a second of desk time
# (read from the kernel's count for the thread, swaps included) as
# milliseconds per frame at the game's 60 frames a second; the frames drawn in
# that time, if any, are counted by the same preloaded counter with their CPU
# (update and render without the swap). BENCH_DESK_SECONDS (12) is the span.
#
# Installs the anchors (Debian packages love, libsfml-dev, and the DejaVu
# font for SFML's text) with apt-get when they are missing, and builds the
# engine's program in build/release (-DKESTLUND_BENCH=ON). Not a test: the
# figures depend on the machine and on what else runs on it.
set -euo pipefail
cd "$(dirname "$0")/../.."

rounds=3
frames=120
warmup=20
only=""
cores=""
load=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --load) load="$2"; shift 2 ;;
    *) echo "render bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ $load =~ ^[0-9]+$ ]] || { echo "render bench: --load takes a number of workers, not $load" >&2; exit 2; }

# ---- the anchors ----
missing=()
command -v love > /dev/null || missing+=(love)
[ -f /usr/include/SFML/Graphics.hpp ] || missing+=(libsfml-dev)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || missing+=(fonts-dejavu-core)
command -v Xvfb > /dev/null || missing+=(xvfb)
[ -z "$cores" ] || command -v taskset > /dev/null || missing+=(util-linux)
if [ ${#missing[@]} -gt 0 ]; then
  echo "render bench: installing ${missing[*]}" >&2
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# ---- the programs ----
build=build/release
out="$build/bench/render"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ -z "${BENCH_ENGINE:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTLUND_TESTS=OFF -DKESTLUND_BENCH=ON \
    "${launcher[@]}" > /dev/null
  cmake --build "$build" -j 3 --target bench_render_engine > /dev/null
fi
game_dir="${BENCH_GAME:-}"
if [ -z "$game_dir" ] && { [ -z "$only" ] || [[ desk =~ $only ]] || [[ "game start" =~ $only ]]; }; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTLUND_TESTS=OFF -DKESTLUND_BENCH=ON \
    "${launcher[@]}" > /dev/null
  cmake --build "$build" -j 3 > /dev/null
  game_dir="$build/game"
  [ -d "$game_dir" ] || game_dir="$build"
fi
mkdir -p "$out"
work="$(mktemp -d)"
# The programs run from copies: a build during the run changes nothing in it.
cp "${BENCH_ENGINE:-$out/bench_render_engine}" "$work/bench_render_engine"
cc -O2 -Wall -shared -fPIC -o "$work/drawcount.so" bench/render/drawcount.c -ldl
c++ -O2 -std=c++17 -Wall -o "$work/bench_render_sfml" bench/render/sfml.cpp \
  -lsfml-graphics -lsfml-window -lsfml-system
[ "$load" -eq 0 ] || cc -O2 -Wall -o "$work/load" bench/render/load.c

# ---- the display ----
pin=()
if [ -n "$cores" ]; then
  taskset -c "$cores" true || { echo "render bench: --cores $cores is not a usable core list" >&2; exit 2; }
  pin=(taskset -c "$cores")
fi
xvfb_pid=""
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  load_pids=()
}
cleanup() {
  stop_load
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; wait "$xvfb_pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
  "${pin[@]}" Xvfb "$BENCH_DISPLAY" -screen 0 1280x800x24 2> "$work/xvfb.log" &
  xvfb_pid=$!
  export DISPLAY="$BENCH_DISPLAY"
  sleep 1
else
  # A display number of the server's own choosing, so parallel runs do not meet.
  "${pin[@]}" Xvfb -displayfd 3 -screen 0 1280x800x24 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "render bench: Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$(cat "$work/display")"
fi
kill -0 "$xvfb_pid" 2> /dev/null || { echo "render bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }

# Mesa's software rasteriser without vsync, on a fixed number of threads so
# that the programs meet the same rasteriser; no audio.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS="${LP_NUM_THREADS:-2}" vblank_mode=0
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
export BENCH_WARMUP="$warmup" BENCH_FONT="$font"

# ---- the runs ----
workloads=(
  "sprites4 10000" "sprites4 50000" "sprites32 10000" "sprites32 50000"
  "static 50000" "alternate 50000" "text 1" "text 10000" "startup 1"
  "build 10000" "build 50000"
)
programs=(engine love sfml)
command_of() {
  case "$1" in
    engine) echo "$work/bench_render_engine" ;;
    love) echo "love bench/render/love" ;;
    sfml) echo "$work/bench_render_sfml" ;;
  esac
}

# One whole measurement: every workload's rounds and the desk; $1 names its
# files, $2 heads its tables.
measure() {
results="$work/results-$1"
: > "$results"
for ((round = 1; round <= rounds; ++round)); do
  for entry in "${workloads[@]}"; do
    read -r workload count <<< "$entry"
    name="$workload"
    [ "$count" -gt 1 ] && name="$workload $count"
    if [ -n "$only" ] && ! [[ "$name" =~ $only ]]; then continue; fi
    n="$frames"
    case "$workload" in startup | build) n=1 ;; esac
    for program in "${programs[@]}"; do
      rm -f "$work/out" "$work/allocs" "$work/cpu" "$work/build"
      echo "round $round: $name / $program" >&2
      # The clock starts right before the program does.
      BENCH_OUT="$work/out" BENCH_ALLOCS_OUT="$work/allocs" BENCH_CPU_OUT="$work/cpu" BENCH_BUILD_OUT="$work/build" BENCH_FRAMES="$n" \
        BENCH_T0_NS="$(date +%s%N)" LD_PRELOAD="$work/drawcount.so" \
        timeout 600 "${pin[@]}" $(command_of "$program") "$workload" "$count" > "$work/log" 2>&1 || true
      if [ ! -s "$work/out" ]; then
        echo "render bench: $program failed on $name:" >&2
        tail -n 5 "$work/log" >&2
        continue
      fi
      ms="$(awk '$1 == "frame_ms" { print $2 }' "$work/out")"
      [ "$workload" = startup ] && ms="$(awk '$1 == "first_frame_ms" { print $2 }' "$work/out")"
      if [ "$workload" = build ]; then
        if [ ! -s "$work/build" ]; then
          echo "render bench: $program wrote no build time on $name" >&2
          continue
        fi
        ms="$(awk '$1 == "build_ms" { print $2 }' "$work/build")"
      fi
      draws="$(awk '$1 == "draws" { print $2 }' "$work/out")"
      allocs="-"
      [ -s "$work/allocs" ] && allocs="$(cat "$work/allocs")"
      # The steady frames' median: the counter's warm-up frames are left out.
      cpu="$(sort -n -k1,1 "$work/cpu" 2> /dev/null | awk -v skip="$warmup" 'NR > skip { print $2 }' | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')"
      case "$workload" in startup | build) cpu="-" ;; esac
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$program" "$ms" "$draws" "$allocs" "$cpu" >> "$results"
    done
  done
done

# A run of the desk alone has no table.
if [ -s "$results" ]; then python3 - "$results" "$rounds" "$frames" "$2" <<'PY'
import statistics, sys
path, rounds, frames, title = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
rows = {}
order = []
for line in open(path):
    name, program, ms, draws, allocs, cpu = line.rstrip("\n").split("\t")
    if name not in rows:
        rows[name] = {}
        order.append(name)
    rows[name].setdefault(program, []).append((float(ms), float(draws), allocs, None if cpu == "-" else float(cpu)))

def med(values):
    return statistics.median(values) if values else None

def cell(v, fmt):
    return fmt % v if v is not None else "-"

print(f"render bench, {title}: median of {rounds} rounds, {frames} frames a run, 800x600, Mesa llvmpipe, vsync off")
print("(start-up: ms from process start to the first drawn frame; build N: ms to make N sprites)")
head = f"{'workload':<17}{'engine ms':>10}{'love ms':>10}{'sfml ms':>10}{'eng/love':>10}{'eng/sfml':>10}" \
       f"{'cpu ms e/l/s':>20}{'draws e/l/s':>14}{'allocs/frame':>14}"
print(head)
print("-" * len(head))
for name in order:
    r = rows[name]
    ms = {p: med([x[0] for x in r.get(p, [])]) for p in ("engine", "love", "sfml")}
    dc = {p: med([x[1] for x in r.get(p, [])]) for p in ("engine", "love", "sfml")}
    allocs = [float(x[2]) for x in r.get("engine", []) if x[2] != "-"]
    ratio = lambda a, b: a / b if a is not None and b else None
    draws = "/".join(cell(dc[p], "%.0f") for p in ("engine", "love", "sfml"))
    cpu = {p: med([x[3] for x in r.get(p, []) if x[3] is not None]) for p in ("engine", "love", "sfml")}
    cpus = "/".join(cell(cpu[p], "%.1f") for p in ("engine", "love", "sfml"))
    print(f"{name:<17}{cell(ms['engine'], '%.2f'):>10}{cell(ms['love'], '%.2f'):>10}{cell(ms['sfml'], '%.2f'):>10}"
          f"{cell(ratio(ms['engine'], ms['love']), '%.2fx'):>10}{cell(ratio(ms['engine'], ms['sfml']), '%.2fx'):>10}"
          f"{cpus:>20}{draws:>14}{cell(med(allocs), '%.1f') if allocs else '-':>14}")

# How the time to build grows with the scene: the largest build row's time
# over the smallest's, for each program (as many times the sprites cost as
# many times the time when each sprite costs the same).
builds = sorted((int(n.split()[1]), n) for n in order if n.startswith("build "))
if len(builds) >= 2:
    (small, small_name), (large, large_name) = builds[0], builds[-1]
    parts = []
    for p in ("engine", "love", "sfml"):
        a = med([x[0] for x in rows[large_name].get(p, [])])
        b = med([x[0] for x in rows[small_name].get(p, [])])
        parts.append(f"{p} {cell(a / b if a is not None and b else None, '%.1fx')}")
    print(f"build {large} over build {small} ({large / small:g} times the sprites): " + ", ".join(parts))
PY
fi

# ---- what one sprite weighs ----
# The engine's heap for one sprite made into the default scene from an
# options record (the records made beforehand, the average of 1 000), and the
# sizes of the objects on its road. Once, in the quiet run: it counts, it
# does not time.
if [ "$1" = quiet ] && { [ -z "$only" ] || [[ probe =~ $only ]]; }; then
  rm -f "$work/probe"
  BENCH_PROBE_OUT="$work/probe" BENCH_FRAMES=1 LD_PRELOAD="$work/drawcount.so" BENCH_OUT="$work/out" \
    timeout 600 "${pin[@]}" "$work/bench_render_engine" probe 1000 > "$work/log" 2>&1 || true
  if [ -s "$work/probe" ]; then
    awk '$1 == "sprite_allocs" { a = $2 } $1 == "sprite_bytes" { b = $2 }
      END { printf "per sprite made (Entity::create<Sprite> from an options record, the record apart): %s allocations, %s bytes\n", a, b }' "$work/probe"
    echo "sizes of the objects on a sprite's road (bytes):"
    awk '$1 == "sizeof" { size = $NF; $1 = ""; $NF = ""; sub(/^ /, ""); sub(/ $/, ""); printf "  %-44s%6d\n", $0, size }' "$work/probe"
  else
    echo "render bench: the probe wrote nothing:" >&2
    tail -n 5 "$work/log" >&2
  fi
fi

# ---- the game's start ----
# The game's first frame that is not one flat colour beside a bare LÖVE
# window's (the start-up workload: one window, one sprite), each launched
# BENCH_START_LAUNCHES (5) times in turn; the counter reads the back buffer
# before each swap until it holds more than one colour.
if [ -n "$game_dir" ] && { [ -z "$only" ] || [[ "game start" =~ $only ]]; }; then
  starts="$work/starts-$1"
  : > "$starts"
  for ((launch = 1; launch <= ${BENCH_START_LAUNCHES:-5}; ++launch)); do
    for program in game love; do
      echo "game start $launch / $program" >&2
      rm -f "$work/out"
      if [ "$program" = game ]; then
        (cd "$game_dir" && BENCH_OUT="$work/out" BENCH_FRAMES=1 BENCH_NONFLAT=1 BENCH_T0_NS="$(date +%s%N)" \
          LD_PRELOAD="$work/drawcount.so" XDG_DATA_HOME="$work/prefs" timeout 60 "${pin[@]}" ./kestlund > /dev/null 2>&1) || true
      else
        BENCH_OUT="$work/out" BENCH_FRAMES=1 BENCH_NONFLAT=1 BENCH_T0_NS="$(date +%s%N)" LD_PRELOAD="$work/drawcount.so" \
          timeout 60 "${pin[@]}" love bench/render/love startup 1 > /dev/null 2>&1 || true
      fi
      [ -s "$work/out" ] && printf '%s\t%s\n' "$program" "$(awk '$1 == "first_frame_ms" { print $2 }' "$work/out")" >> "$starts"
    done
  done
  python3 - "$starts" "$2" <<'PY'
import statistics, sys
path, title = sys.argv[1], sys.argv[2]
ms = {"game": [], "love": []}
for line in open(path):
    program, value = line.split()
    ms[program].append(float(value))
if ms["game"] and ms["love"]:
    g, l = statistics.median(ms["game"]), statistics.median(ms["love"])
    print(f"game start ({title}): first non-flat frame, median of {len(ms['game'])} launches each in turn: "
          f"game {g:.0f} ms ({min(ms['game']):.0f}-{max(ms['game']):.0f}), bare LÖVE window {l:.0f} ms "
          f"({min(ms['love']):.0f}-{max(ms['love']):.0f}), {g / l:.2f}x")
else:
    print(f"game start ({title}): no figures (a program failed to start)")
PY
fi

# ---- the desk ----
if [ -n "$game_dir" ] && { [ -z "$only" ] || [[ desk =~ $only ]]; }; then
  echo "desk ($2): the scripted player plays to the desk and sits there" >&2
  python3 - "$game_dir" "$work" "${BENCH_DESK_SECONDS:-12}" "$cores" "$2" <<'PY'
import os, queue, statistics, subprocess, sys, threading, time
game_dir, work, seconds, cores, title = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4], sys.argv[5]
cpu_path = os.path.join(work, "desk-cpu")
# The first seconds at the desk may still finish what the last click started;
# the rest is steady.
settle = 2.0
# The scripted player's own settings of its play-through test (its clicks
# keep pace with tweens at a quarter of their time); at the week's desk it
# sits still for a while, and meanwhile the game draws as it does without a
# player: a frame that would show what the last one showed is not drawn.
env = dict(os.environ, KESTLUND_AUTOPLAY="good_ending_1", KESTLUND_SEED="27", KESTLUND_TWEEN_SCALE="0.25",
           KESTLUND_AUTOPLAY_DESK_IDLE=str(settle + seconds + 1),
           BENCH_CPU_OUT=cpu_path, BENCH_FRAMES="100000000",
           LD_PRELOAD=os.path.join(work, "drawcount.so"), XDG_DATA_HOME=os.path.join(work, "prefs"))
env.pop("BENCH_OUT", None)
pin = ["taskset", "-c", cores] if cores else []
# taskset execs the game: the process's id is the main thread's.
game = subprocess.Popen(pin + ["./kestlund"], cwd=game_dir, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                        text=True)
lines = queue.Queue()
def read_lines():
    for l in game.stdout:
        lines.put(l)
threading.Thread(target=read_lines, daemon=True).start()
now = lambda: time.clock_gettime_ns(time.CLOCK_MONOTONIC)
def main_thread_cpu_ns():
    try:
        with open(f"/proc/{game.pid}/task/{game.pid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None
sitting = None  # when the player sat down at the desk
desk_from = desk_to = None
samples = []  # (time, the main thread's CPU ns) over the steady span
seen = []
give_up = now() + 300e9
while desk_to is None and now() < give_up and game.poll() is None:
    try:
        line = lines.get(timeout=0.05)
    except queue.Empty:
        line = ""
    t = now()
    if line:
        seen.append(line.rstrip())
    if sitting is None and line.startswith("autoplay: desk idle for "):
        sitting = t
        desk_from = t + settle * 1e9
    elif sitting is not None and (line.startswith("autoplay: desk idle over") or line.startswith("autoplay: error")):
        desk_to = t
    if desk_from is not None and t >= desk_from:
        cpu = main_thread_cpu_ns()
        if cpu is not None:
            samples.append((t, cpu))
        if t - desk_from >= seconds * 1e9:
            desk_to = t
game.kill()
game.wait()
if sitting is None or desk_to is None or len(samples) < 2:
    print("desk: the scripted player did not sit at the desk; the game printed:\n  " + "\n  ".join(seen[-5:]))
    sys.exit(0)
desk_to = min(desk_to, samples[-1][0])
span = (desk_to - desk_from) / 1e9
# The main thread's CPU a second of desk time, over each whole second.
per_second = []
i = 0
for j in range(1, len(samples)):
    if samples[j][0] - samples[i][0] >= 1e9:
        per_second.append((samples[j][1] - samples[i][1]) / 1e6 / ((samples[j][0] - samples[i][0]) / 1e9))
        i = j
whole = (samples[-1][1] - samples[0][1]) / 1e6 / ((samples[-1][0] - samples[0][0]) / 1e9)
# Each row: one swap, with the CPU since the end of the swap before (the
# update and render of that frame and of the frames kept since, not the swap).
drawn = []
if os.path.exists(cpu_path):
    for row in open(cpu_path):
        parts = row.split()
        if len(parts) == 2 and desk_from <= float(parts[0]) <= desk_to:
            drawn.append(float(parts[1]))
# The game renders 60 frames a second, drawn or kept.
rate = 60
print(f"desk ({title}): {statistics.median(per_second) / rate:.2f} ms CPU a frame (median; mean {whole / rate:.2f}): "
      f"the main thread's {statistics.median(per_second):.1f} ms CPU a second of desk time (median of "
      f"{len(per_second)} one-second spans; mean {whole:.1f}) over {rate} frames a second, over {span:.1f} s")
if drawn:
    print(f"desk: {len(drawn)} frames drawn in those {span:.1f} s, {statistics.median(drawn):.2f} ms CPU each "
          f"(median; mean {statistics.mean(drawn):.2f}; update and render since the swap before, without the swap)")
else:
    print(f"desk: no frame drawn in those {span:.1f} s: nothing on the desk changed, so the window kept its frame")
PY
fi
}

# The cores the workers of a loaded run take: those this shell may use that
# are not pinned for the programs, from the highest down, one a worker.
load_cores() {
  python3 - "$cores" "$load" <<'PY'
import os, sys
spec, count = sys.argv[1], int(sys.argv[2])
pinned = set()
for part in filter(None, spec.split(",")):
    a, _, b = part.partition("-")
    pinned.update(range(int(a), int(b or a) + 1))
free = sorted(set(os.sched_getaffinity(0)) - pinned, reverse=True)
if pinned and len(free) < count:
    sys.exit(f"render bench: --load {count} needs {count} cores outside --cores {spec}; {len(free)} are left")
print(" ".join(str(c) for c in free[:count]) if pinned else "")
PY
}

measure quiet "quiet"
if [ "$load" -gt 0 ]; then
  worker_cores="$(load_cores)"
  read -r -a worker_list <<< "$worker_cores"
  for ((w = 0; w < load; ++w)); do
    if [ ${#worker_list[@]} -gt 0 ]; then
      taskset -c "${worker_list[$w]}" "$work/load" &
    else
      "$work/load" &
    fi
    load_pids+=($!)
  done
  echo "render bench: $load busy workers on cores ${worker_cores:-not pinned}" >&2
  sleep 1
  measure loaded "under load: $load workers streaming through memory on cores ${worker_cores:-not pinned}"
  stop_load
fi
