#!/usr/bin/env bash
# Tarnix.exe as a user starts it, under Wine on the virtual display that ctest runs in.
#   tarnix_exe_test.sh exe <folder of Tarnix.exe> <folder of the test programs> <tarnix-diagserver> <screenshot folder> <Data>
#     Tarnix.exe in a fresh folder holding a copy of Data/ whose Tarnix.ini points it at a tarnix-diagserver listening on
#     a free port, with one game window open: its main window and trace window appear, placed at the
#     top right one under the other, and the diagnostics server prints its handlers' notices.
#   tarnix_exe_test.sh practice <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder>
#                      <tarnix-inspect.exe> <screenshot folder> <Data>
#     PracticeClient.exe and Tarnix.exe in a fresh folder holding a copy of Data/: Tarnix finds the
#     practice game and its dashboard shows the practice character's name; a screenshot of the pair is
#     saved, and tarnix-inspect.exe reads the character back from that screenshot.
#   tarnix_exe_test.sh fishing <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder>
#                      <screenshot folder> <Data>
#     PracticeClient.exe playing the character who stands at the fishing spot, and Tarnix.exe: the task
#     "Peche" and the bot switched on through Tarnix's own buttons, a fish must be caught within a few
#     minutes (read from the practice game's event log); a screenshot of the pair is saved.
#   tarnix_exe_test.sh group <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder>
#                      <screenshot folder> <Data>
#     One PracticeClient.exe playing characters 1 and 2 of Durotar-groupe.ini (Durotar.ini while that
#     file is missing) and Tarnix.exe: through Tarnix's own buttons character 1 gets the task "FarmXP"
#     and character 2 "Assist", then F1 switches the bots on. Passes when, within two minutes, the
#     distance between the two (from the "position" lines of the game's event log) has shrunk by 300
#     or more since F1, or the assistant has walked 1000 or more toward the leader; a screenshot saved.
#   tarnix_exe_test.sh quiet <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder> <Data>
#     Tarnix.exe and one practice game for a minute with no diagnostics server listening: the failed
#     sends of its debug notices are said once, then at most once a minute, in its output and in
#     ./trace.txt alike.
#   tarnix_exe_test.sh inspect <tarnix-inspect.exe> <native tarnix-inspect> <fixtures folder>
#     The Windows build of tarnix-inspect prints what the Linux build prints for the same pictures,
#     with the same exit codes (0 good, 1 a line failed its checksum, 2 a file it cannot read).
#   tarnix_exe_test.sh run <repository> <folder of the test programs>
#     scripts/run, with a game window already open: Tarnix's main window and trace window appear,
#     placed as above.
#   tarnix_exe_test.sh run-farm <repository> <folder of the test programs> <screenshot folder>
#     scripts/run --practice 4 (one PracticeClient.exe, four windows of one world), then F1 as the user
#     presses it: within two minutes every practice character has walked (the forward key reached its
#     game) and at least one has killed a creature, as the practice game's event log says; a
#     screenshot saved.
#   tarnix_exe_test.sh run-practice <repository> <folder of the test programs>
#     scripts/run --practice 2 with no game window open: two practice game windows appear, both of
#     one PracticeClient.exe, then Tarnix, whose dashboard shows both characters' names.
# Every wait is bounded; whatever was started is closed at the end, Wine's server is left running.
set -u

mode=${1:-}
fail() { echo "FAIL: $*"; exit 1; }

pids=()       # wine processes started here
diag_pid=""
work=$(mktemp -d)
probe=""

cleanup() {
  if [ -n "$probe" ]; then
    wine "$probe" close "Tarnix" >/dev/null 2>&1
    wine "$probe" close "World of Warcraft" >/dev/null 2>&1
  fi
  local p k
  for p in "${pids[@]+"${pids[@]}"}"; do
    for k in $(seq 1 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  done
  # A program that ignored its WM_CLOSE is ended the Windows way, never Wine's server.
  for p in "${pids[@]+"${pids[@]}"}"; do
    if kill -0 "$p" 2>/dev/null; then
      echo "note: a program did not close; ending it"
      wine taskkill /f /im Tarnix.exe >/dev/null 2>&1
      wine taskkill /f /im TestGameWindow.exe >/dev/null 2>&1
      wine taskkill /f /im PracticeClient.exe >/dev/null 2>&1
      break
    fi
  done
  for p in "${pids[@]+"${pids[@]}"}"; do wait "$p" 2>/dev/null; done
  if [ -n "$diag_pid" ]; then kill "$diag_pid" 2>/dev/null; wait "$diag_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a Windows program in the background, in folder $1; its process id joins pids.
start_in() {
  local folder=$1; shift
  (cd "$folder" && exec wine "$@" >/dev/null 2>&1) &
  pids+=($!)
}

# Waits for a visible window of that exact title; prints "left top right bottom".
wait_window() { wine "$probe" wait "$1" "${2:-10000}" 2>/dev/null | tr -d '\r'; }

start_game() {
  start_in "$work" "$1/TestGameWindow.exe" game.log
  [ -n "$(wait_window "World of Warcraft")" ] || fail "the game window did not appear"
}

# The two windows and their places: main at the top right, the trace window right under it.
check_windows() {
  local main trace screen sw sh ml mt mr mb tl tt tr tb want_top k
  main=$(wait_window "Tarnix") || true
  [ -n "$main" ] || fail "no visible window titled \"Tarnix\""
  trace=$(wait_window "Trace") || true
  [ -n "$trace" ] || fail "no visible window titled \"Trace\""
  echo "Tarnix at $main, Trace at $trace"
  [ "${1:-}" = placement ] || return 0
  read -r sw sh < <(wine "$probe" screen | tr -d '\r')
  # The trace window is placed by the first initialisation tick: poll until it is there.
  for k in $(seq 1 50); do
    read -r ml mt mr mb <<<"$(wait_window Tarnix)"
    read -r tl tt tr tb <<<"$(wait_window Trace)"
    want_top=$((sh - (tb - tt) - 30))
    [ $((mb + 40)) -lt "$want_top" ] && want_top=$((mb + 40))
    [ "$ml" -eq $((sw - (mr - ml) - 15)) ] && [ "$mt" -eq 15 ] && [ "$tl" -eq $((sw - (tr - tl) - 15)) ] &&
      [ "$tt" -eq "$want_top" ] && return 0
    sleep 0.2
  done
  fail "windows misplaced on a ${sw}x${sh} screen: Tarnix $ml $mt $mr $mb, Trace $tl $tt $tr $tb (trace top wanted $want_top)"
}

# Key $3 of character $2 in the practice scenario $1 ("nom", "compte", ...).
character_field() {
  awk -F= -v section="[Personnage-$2]" -v key="$3" '$0 == section { on = 1; next } /^\[/ { on = 0 } on && $1 == key { print $2; exit }' \
    "$1" | tr -d '\r'
}
character_name() { character_field "$1" "$2" nom; }

# Waits until a control of Tarnix's main window shows that character's name.
wait_dashboard_name() {
  local shown
  shown=$(wine "$probe" text "Tarnix" "$1" 20000 2>/dev/null | tr -d '\r') ||
    fail "Tarnix's dashboard never showed the practice character \"$1\""
  echo "the dashboard shows \"$shown\""
}

# Starts tarnix-diagserver on a free port of 127.0.0.1; sets port.
start_diagserver() {
  local server=$1 k attempt
  [ -x "$server" ] || fail "$server is missing: build it first (cmake --build build/native --target tarnix-diagserver)"
  for attempt in $(seq 1 10); do
    port=$((20000 + RANDOM % 40000))
    "$server" 127.0.0.1 "$port" --verbose >"$work/diag.log" 2>&1 &
    diag_pid=$!
    for k in $(seq 1 50); do
      grep -q "^listening on" "$work/diag.log" && return 0
      kill -0 "$diag_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$diag_pid" 2>/dev/null; wait "$diag_pid" 2>/dev/null; diag_pid=""
  done
  fail "tarnix-diagserver could not listen: $(cat "$work/diag.log")"
}

wait_notice() {
  local k
  for k in $(seq 1 100); do
    grep -qxF "$1" "$work/diag.log" && return 0
    sleep 0.1
  done
  fail "tarnix-diagserver did not print $1; it printed: $(head -c 2000 "$work/diag.log")"
}

case "$mode" in
  exe)
    [ $# -eq 6 ] || fail "usage: $0 exe <Tarnix.exe folder> <test programs folder> <diagserver> <screenshots> <Data>"
    app=$(realpath "$2") tests=$(realpath "$3") server=$(realpath -m "$4") shots=$(realpath -m "$5")
    probe="$tests/WindowProbe.exe"
    start_diagserver "$server"
    cp -r "$6" "$work/Data" || fail "cannot copy $6"
    printf '[Diagnostics]\r\nAddress=127.0.0.1\r\nPort=%s\r\n' "$port" >"$work/Data/Tarnix.ini"
    start_game "$tests"
    start_in "$work" "$app/Tarnix.exe"
    check_windows placement
    wait_notice "DEBUG;Tarnix;DB;TTarnix_Form.Initialisation_TimerTimer"
    wait_notice "DEBUG;Tarnix;DB;TTarnix_Form.Information_TimerTimer"
    wait_notice "DEBUG;Tarnix;DE;TTarnix_Form.Information_TimerTimer"
    mkdir -p "$shots"
    import -window root "$shots/tarnix_exe.png" 2>/dev/null || echo "note: no screenshot (imagemagick's import failed)"
    # Closing the main window ends the program.
    wine "$probe" close "Tarnix" >/dev/null 2>&1
    wine "$probe" gone "Tarnix" 10000 || fail "Tarnix.exe did not close its main window on WM_CLOSE"
    ;;
  practice)
    [ $# -eq 7 ] || fail "usage: $0 practice <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder> <tarnix-inspect.exe> <screenshots> <Data>"
    app=$(realpath "$2") game=$(realpath "$3") tests=$(realpath "$4") inspect=$(realpath "$5") shots=$(realpath -m "$6")
    probe="$tests/WindowProbe.exe"
    cp -r "$7" "$work/Data" || fail "cannot copy $7"
    # The practice game's first character, as its scenario names it.
    name=$(character_name "$work/Data/Practice/Durotar.ini" 1)
    [ -n "$name" ] || fail "no character 1 in the practice scenario"
    start_in "$work" "$game/PracticeClient.exe" --position 0,0
    [ -n "$(wait_window "World of Warcraft")" ] || fail "the practice game window did not appear"
    start_in "$work" "$app/Tarnix.exe"
    check_windows
    wait_dashboard_name "$name"
    mkdir -p "$shots"
    shot="$shots/tarnix_practice.png"
    import -window root "$shot" 2>/dev/null || fail "no screenshot (imagemagick's import failed)"
    echo "screenshot: $shot"
    # The same screenshot through tarnix-inspect: the block at the game window's client area, the
    # long texts from the saved-variables file that the practice add-on wrote.
    read -r cl ct cw ch <<<"$(wine "$probe" client "World of Warcraft" 1000 | tr -d '\r')"
    [ -n "${ch:-}" ] || fail "the practice game window has no client area"
    account=$(sed -n "$(character_field "$work/Data/Practice/Durotar.ini" 1 compte)p" "$work/Data/Comptes.txt" | tr -d '\r')
    strings="$work/Data/WTF/Account/$account/SavedVariables/orvane.lua"
    [ -n "$account" ] && [ -f "$strings" ] || fail "the practice add-on wrote no orvane.lua for account \"$account\""
    (cd "$work" && wine "$inspect" block "$shot" --at "$cl,$ct" --client "${cw}x$ch" --strings "$strings" --json \
      >"$work/inspect.json" 2>"$work/inspect.err")
    rc=$?
    [ "$rc" -eq 0 ] || fail "tarnix-inspect exited with $rc on the screenshot: $(cat "$work/inspect.err")"
    classe=$(character_field "$work/Data/Practice/Durotar.ini" 1 classe)
    grep -qF "\"Player\":{\"Name\":\"$name\",\"Classe\":\"$classe\"" "$work/inspect.json" ||
      fail "tarnix-inspect did not read $name ($classe) from the screenshot: $(head -c 3000 "$work/inspect.json")"
    echo "tarnix-inspect reads $name ($classe) from the screenshot"
    ;;
  fishing)
    [ $# -eq 6 ] || fail "usage: $0 fishing <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder> <screenshots> <Data>"
    app=$(realpath "$2") game=$(realpath "$3") tests=$(realpath "$4") shots=$(realpath -m "$5")
    probe="$tests/WindowProbe.exe"
    cp -r "$6" "$work/Data" || fail "cannot copy $6"
    # The scenario's angler: the character with the skill "Pêche".
    fisher=""
    for k in 1 2 3 4; do
      awk -v section="[Personnage-$k]" '$0 == section { on = 1; next } /^\[/ { on = 0 } on && /^competence[0-9]+=Pêche;/ { found = 1 } END { exit !found }' \
        "$work/Data/Practice/Durotar.ini" && fisher=$k && break
    done
    [ -n "$fisher" ] || fail "no character with the fishing skill in the practice scenario"
    name=$(character_name "$work/Data/Practice/Durotar.ini" "$fisher")
    start_in "$work" "$game/PracticeClient.exe" --character "$fisher" --position 0,0 --events "$work/events.txt"
    [ -n "$(wait_window "World of Warcraft")" ] || fail "the practice game window did not appear"
    start_in "$work" "$app/Tarnix.exe"
    check_windows
    wait_dashboard_name "$name"
    wine "$probe" click "Tarnix" "Peche" 10000 || fail "no button \"Peche\" in Tarnix's main window"
    wine "$probe" click "Tarnix" "$name" 10000 || fail "no bot button \"$name\" in Tarnix's main window"
    caught=""
    for k in $(seq 1 240); do
      caught=$(grep -m1 " $fisher fish caught " "$work/events.txt" 2>/dev/null)
      [ -n "$caught" ] && break
      sleep 1
    done
    casts=$(grep -c " $fisher fish cast" "$work/events.txt" 2>/dev/null)
    echo "after ${k}s: ${casts:-0} casts; $(grep -c " $fisher fish caught " "$work/events.txt" 2>/dev/null) fish caught"
    mkdir -p "$shots"
    shot="$shots/tarnix_fishing.png"
    import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" || echo "note: no screenshot (imagemagick's import failed)"
    [ -n "$caught" ] || fail "no fish caught in 4 minutes; the game's fishing events: $(grep " fish " "$work/events.txt" | tail -20)"
    echo "caught: $caught"
    ;;
  group)
    [ $# -eq 6 ] || fail "usage: $0 group <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder> <screenshots> <Data>"
    app=$(realpath "$2") game=$(realpath "$3") tests=$(realpath "$4") shots=$(realpath -m "$5")
    probe="$tests/WindowProbe.exe"
    cp -r "$6" "$work/Data" || fail "cannot copy $6"
    scenario=Data/Practice/Durotar-groupe.ini
    if [ ! -f "$work/$scenario" ]; then
      echo "note: no $scenario yet: characters 1 and 2 of Durotar.ini"
      scenario=Data/Practice/Durotar.ini
    fi
    # The assistant starts some way off the leader, so that following shows as a shrinking distance.
    awk -F= '$0 == "[Personnage-2]" { on = 1 } /^\[/ && $0 != "[Personnage-2]" { on = 0 }
             on && $1 == "x" { sub(/\r$/, "", $2); print "x=" $2 + 3500; next } { print }' "$work/$scenario" \
      >"$work/group.ini" && mv "$work/group.ini" "$work/$scenario" || fail "cannot move the assistant in $scenario"
    leader=$(character_name "$work/$scenario" 1) helper=$(character_name "$work/$scenario" 2)
    [ -n "$leader" ] && [ -n "$helper" ] || fail "no characters 1 and 2 in $scenario"
    echo "leader $leader ($(character_field "$work/$scenario" 1 classe)), assistant $helper ($(character_field "$work/$scenario" 2 classe))"
    start_in "$work" "$game/PracticeClient.exe" "$scenario" --characters 1,2 --events "$work/events.txt"
    for k in $(seq 1 100); do
      (cd "$work" && wine "$game/PracticeClient.exe" --list-game-windows >/dev/null 2>&1)
      [ $? -eq 2 ] && break
      sleep 0.1
    done
    [ "$k" -lt 100 ] || fail "one PracticeClient.exe did not open two game windows"
    start_in "$work" "$app/Tarnix.exe"
    check_windows
    wait_dashboard_name "$leader"
    wait_dashboard_name "$helper"
    # The dashboard shows the character whose game is in front; a bot button brings its game to the
    # front (pressed twice: the bot on, then off again). Then the task button of that character.
    for pick in "$helper Assist" "$leader FarmXP"; do
      read -r who task <<<"$pick"
      wine "$probe" click "Tarnix" "$who" 10000 >/dev/null && wine "$probe" click "Tarnix" "$who" 10000 >/dev/null ||
        fail "no bot button \"$who\" in Tarnix's main window"
      sleep 1
      wine "$probe" click "Tarnix" "$task" 10000 >/dev/null || fail "no button \"$task\" in Tarnix's main window"
    done
    sleep 1
    from=$(wc -l <"$work/events.txt")
    wine "$probe" key F1 || fail "WindowProbe could not press F1"
    # "start distance, distance now, walked toward the leader" from the position lines: the start is
    # the last positions before F1 (line $from), "toward" sums the assistant's steps along the line
    # to where the leader was then.
    figures() {
      awk -v from="$from" '
        $3 != "position" { next }
        { x[$2] = $4; y[$2] = $5 }
        $2 == 2 && (1 in x) && seen2 && NR > from {
          dx = x[1] - px; dy = y[1] - py; d = sqrt(dx * dx + dy * dy)
          if (d > 0) toward += ((x[2] - px) * dx + (y[2] - py) * dy) / d
        }
        $2 == 2 { px = x[2]; py = y[2]; seen2 = 1 }
        (1 in x) && (2 in x) {
          dist = sqrt((x[1] - x[2]) ^ 2 + (y[1] - y[2]) ^ 2)
          if (NR <= from || start == "") start = dist
        }
        END { printf "%d %d %d\n", start, dist, toward }' "$work/events.txt"
    }
    passed="" start="" now="" toward=""
    for t in $(seq 1 120); do
      sleep 1
      read -r start now toward < <(figures)
      [ -n "$now" ] || continue
      [ $((t % 10)) -eq 0 ] && echo "${t}s: distance $now (at F1 $start), the assistant walked $toward toward the leader"
      if [ $((start - now)) -ge 1000 ]; then passed=1; break; fi
    done
    mkdir -p "$shots"
    shot="$shots/tarnix_group.png"
    import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" || echo "note: no screenshot (imagemagick's import failed)"
    echo "after ${t}s: distance ${start:-?} at F1, ${now:-?} now; the assistant walked ${toward:-0} toward the leader"
    echo "the assistant's last events: $(grep "^[0-9]* 2 " "$work/events.txt" | grep -v " position " | tail -n 8 | tr '\n' '|')"
    wine "$probe" key F1 >/dev/null 2>&1  # the bots off before the windows close
    [ -n "$passed" ] || fail "the assistant did not come closer to the leader within two minutes"
    ;;
  quiet)
    [ $# -eq 5 ] || fail "usage: $0 quiet <Tarnix.exe folder> <PracticeClient.exe folder> <test programs folder> <Data>"
    app=$(realpath "$2") game=$(realpath "$3") tests=$(realpath "$4")
    probe="$tests/WindowProbe.exe"
    cp -r "$5" "$work/Data" || fail "cannot copy $5"
    # A port of 127.0.0.1 where nothing listens: every datagram is refused.
    port=$((20000 + RANDOM % 40000))
    printf '[Diagnostics]\r\nAddress=127.0.0.1\r\nPort=%s\r\n' "$port" >"$work/Data/Tarnix.ini"
    start_in "$work" "$game/PracticeClient.exe" --position 0,0
    [ -n "$(wait_window "World of Warcraft")" ] || fail "the practice game window did not appear"
    (cd "$work" && exec wine "$app/Tarnix.exe" >"$work/tarnix.out" 2>&1) &
    pids+=($!)
    check_windows
    sleep 65
    wine "$probe" close "Tarnix" >/dev/null 2>&1
    wine "$probe" gone "Tarnix" 10000 || fail "Tarnix.exe did not close its main window on WM_CLOSE"
    said=$(grep -c "echec a envoi de" "$work/tarnix.out")
    filed=$(grep -c "^----------ERROR----------" "$work/trace.txt" 2>/dev/null)
    echo "failed sends said $said times in a minute; trace.txt holds ${filed:-0} error lines"
    [ "$said" -ge 1 ] || fail "Tarnix never said that its debug notices could not be sent: $(tail -c 2000 "$work/tarnix.out")"
    [ "$said" -le 3 ] || fail "the failed sends were said $said times in a minute: $(grep "echec a envoi de" "$work/tarnix.out" | head -10)"
    [ "${filed:-0}" -le 5 ] || fail "trace.txt holds ${filed} error lines"
    ;;
  inspect)
    [ $# -eq 4 ] || fail "usage: $0 inspect <tarnix-inspect.exe> <native tarnix-inspect> <fixtures>"
    inspect=$(realpath "$2") native=$(realpath -m "$3") fixtures=$(realpath "$4")
    [ -x "$native" ] || fail "$native is missing: build it first (cmake --build build/native --target tarnix-inspect)"
    cd "$fixtures" || fail "no folder $fixtures"
    for case in "0 good_1024x768.png --client 1024x768 --strings strings.lua" \
                "0 good_800x600.bmp --client 800x600 --strings strings.lua" \
                "1 two_bad_lines_1024x768.png --client 1024x768 --strings strings.lua" "2 missing.png"; do
      read -r want args <<<"$case"
      # shellcheck disable=SC2086
      wine "$inspect" block $args --json >"$work/windows.json" 2>"$work/windows.err"
      got=$?
      [ "$got" -eq "$want" ] || fail "tarnix-inspect.exe block $args exited with $got, not $want: $(cat "$work/windows.err")"
      # shellcheck disable=SC2086
      "$native" block $args --json >"$work/native.json" 2>/dev/null
      tr -d '\r' <"$work/windows.json" | cmp -s - "$work/native.json" ||
        fail "tarnix-inspect.exe block $args printed other than the Linux build"
      echo "block $args: exit $got, same report as on Linux"
    done
    ;;
  sim)
    [ $# -eq 4 ] || fail "usage: $0 sim <tarnix-sim.exe> <native tarnix-sim> <Data>"
    simexe=$(realpath "$2") native=$(realpath -m "$3") data=$(realpath "$4")
    [ -x "$native" ] || fail "$native is missing: build it first (cmake --build build/native --target tarnix-sim)"
    # Two virtual minutes of the shipped scenario, the same seed on both systems: the same world,
    # the same figures (but for the wall clock and the memory) and the same record of events.
    wine "$simexe" --data "$(winepath -w "$data")" --minutes 2 --seed 3 --json --events "$(winepath -w "$work/windows-events.txt")" \
      >"$work/windows.json" 2>"$work/windows.err" || fail "tarnix-sim.exe failed: $(cat "$work/windows.err")"
    "$native" --data "$data" --minutes 2 --seed 3 --json --events "$work/native-events.txt" >"$work/native.json" ||
      fail "the Linux tarnix-sim failed"
    figures() { tr -d '\r' <"$1" | sed -E 's/"(WallSeconds|SpeedRatio|PeakMemoryKb|MemoryAfterFirstHourKb|MemoryAtEndKb)":[0-9.]+//g'; }
    [ "$(figures "$work/windows.json")" = "$(figures "$work/native.json")" ] ||
      fail "tarnix-sim.exe's figures differ from the Linux build's: $(figures "$work/windows.json")"
    tr -d '\r' <"$work/windows-events.txt" | cmp -s - "$work/native-events.txt" ||
      fail "tarnix-sim.exe's events differ from the Linux build's"
    grep -q '"Kills":[1-9]' "$work/native.json" || fail "nobody killed anything in two minutes: $(cat "$work/native.json")"
    echo "tarnix-sim.exe: same figures and events as on Linux ($(wc -l <"$work/native-events.txt") events)"
    ;;
  run)
    [ $# -eq 3 ] || fail "usage: $0 run <repository> <test programs folder>"
    repo=$(realpath "$2") tests=$(realpath "$3")
    probe="$tests/WindowProbe.exe"
    start_game "$tests"
    (cd "$repo" && exec scripts/run >"$work/run.log" 2>&1) &
    pids+=($!)
    check_windows placement || { cat "$work/run.log"; exit 1; }
    ;;
  run-farm)
    [ $# -eq 4 ] || fail "usage: $0 run-farm <repository> <test programs folder> <screenshots>"
    repo=$(realpath "$2") tests=$(realpath "$3") shots=$(realpath -m "$4")
    probe="$tests/WindowProbe.exe"
    logs="$repo/build/run-logs"
    [ -z "$(wait_window "World of Warcraft" 0)" ] || fail "a game window is already open"
    (cd "$repo" && exec scripts/run --practice 4 >"$work/run.log" 2>&1) &
    pids+=($!)
    check_windows || { cat "$work/run.log"; exit 1; }
    for k in 1 2 3 4; do wait_dashboard_name "$(character_name "$repo/Data/Practice/Durotar.ini" "$k")"; done
    wine "$probe" key F1 || fail "WindowProbe could not press F1"
    walked="" killed=""
    for t in $(seq 1 120); do
      walked=0
      for k in 1 2 3 4; do grep -q "^[0-9]* $k key down 90$" "$logs/events.txt" 2>/dev/null && walked=$((walked + 1)); done
      killed=$(grep -c " kill " "$logs/events.txt" 2>/dev/null)
      [ "$walked" -eq 4 ] && [ "$killed" -ge 1 ] && break
      sleep 1
    done
    mkdir -p "$shots"
    import -window root "$shots/tarnix_farming.png" 2>/dev/null || echo "note: no screenshot (imagemagick's import failed)"
    echo "after ${t}s: $walked of 4 characters walked, $killed creatures killed"
    [ "$walked" -eq 4 ] || fail "only $walked of the 4 characters walked after F1: $(grep -v " position " "$logs/events.txt" | tail -n 12)"
    [ "$killed" -ge 1 ] || fail "no creature was killed within two minutes of F1"
    wine "$probe" key F1 >/dev/null 2>&1  # the bots off before the windows close
    ;;
  run-practice)
    [ $# -eq 3 ] || fail "usage: $0 run-practice <repository> <test programs folder>"
    repo=$(realpath "$2") tests=$(realpath "$3")
    probe="$tests/WindowProbe.exe"
    [ -z "$(wait_window "World of Warcraft" 0)" ] || fail "a game window is already open"
    (cd "$repo" && exec scripts/run --practice 2 >"$work/run.log" 2>&1) &
    pids+=($!)
    check_windows || { cat "$work/run.log"; exit 1; }
    grep -q "starting 2 practice client(s) in one PracticeClient.exe (--characters 1,2;" "$work/run.log" ||
      fail "scripts/run did not say it starts the practice games: $(cat "$work/run.log")"
    for k in 1 2; do
      name=$(character_name "$repo/Data/Practice/Durotar.ini" "$k")
      [ -n "$name" ] || fail "no character $k in the practice scenario"
      wait_dashboard_name "$name"
    done
    ;;
  *) fail "usage: $0 exe|practice|fishing|group|quiet|inspect|sim|run|run-farm|run-practice ..." ;;
esac
echo "PASS"
