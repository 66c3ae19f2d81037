#!/usr/bin/env bash
# Makes the Debian package, installs it with apt-get, starts the installed program as an ordinary
# user (made for the run) under Xvfb against pages served on 127.0.0.1, ends it from its menu, and
# removes package and user again. Needs root; skips (code 77) without it or when apt cannot
# install the package here. Usage: tst_package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# Polls until the command succeeds or 60 s have gone.
wait_for() {
  local until=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < until)) || return 1
    sleep 0.2
  done
}

[[ $(id -u) -eq 0 ]] || skip "not root: installing a package needs root"
for tool in cpack dpkg-deb apt-get useradd userdel runuser setsid flock Xvfb xdotool python3; do
  command -v "$tool" > /dev/null || skip "$tool is missing"
done

# The package is one name on the whole machine: one run at a time, whichever build it comes from.
exec 9> /run/lock/quorvel-package-test.lock
flock -w 200 9 || skip "another run of this test holds /run/lock/quorvel-package-test.lock"
if dpkg-query -W -f='${Status}' quorvel 2> /dev/null | grep -q 'ok installed'; then
  skip "quorvel is installed on this machine already, and this test would remove it"
fi
for path in /usr/lib/quorvel /usr/bin/quorvel; do
  [[ ! -e $path && ! -L $path ]] || skip "$path exists (an install not made by apt), which the package would replace"
done

work=$(mktemp -d /tmp/quorvel-package.XXXXXX)
chmod 755 "$work" # the test user's home lies inside
user="qvpkg$$"
installed=0
made_user=0
pids=()
cleanup() {
  local pid status=$?
  for pid in "${pids[@]}"; do kill -- "-$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  if ((installed)) && dpkg-query -W -f='${Status}' quorvel 2> /dev/null | grep -q 'ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=120 quorvel > "$work/remove.log" 2>&1 \
      || { cat "$work/remove.log"; echo "FAIL: apt-get remove quorvel"; status=1; }
  fi
  if ((made_user)); then
    # Whatever the program left running under the user would outlive the user.
    user_gone() { ! pgrep -u "$user" > /dev/null; }
    if ! wait_for user_gone; then
      echo "FAIL: processes of $user left running:"
      ps -o pid=,args= -u "$user" || true
      for pid in $(pgrep -u "$user"); do kill -KILL "$pid" 2> /dev/null || true; done
      status=1
    fi
    userdel --force --remove "$user" 2> /dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The package, made in a folder of the test's own: the build folder's package stays as it is.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/package/quorvel_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single quorvel_<version>_amd64.deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "quorvel_${version}_amd64.deb" ]] || fail "file name $(basename "$deb") for version $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6webenginecore6* && $depends == *fonts-noto-cjk* ]] || fail "Depends: $depends"
[[ $(dpkg-deb -f "$deb" Suggests) == *webext-ublock-origin-chromium* ]] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
[[ $(dpkg-deb -f "$deb" Recommends) != *webext* ]] || fail "the filter lists are recommended"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/contents"
for path in /usr/lib/quorvel/quorvel /usr/share/applications/quorvel.desktop \
  /usr/share/icons/hicolor/scalable/apps/quorvel.svg /usr/share/icons/hicolor/48x48/apps/quorvel.png \
  /usr/share/icons/hicolor/256x256/apps/quorvel.png /usr/share/man/man1/quorvel.1.gz \
  /usr/share/man/ja/man1/quorvel.1.gz /usr/share/doc/quorvel/copyright; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done

# Anything more than the package itself would stay on the machine after the removal.
if ! apt-get install -s -o DPkg::Lock::Timeout=120 "$deb" > "$work/simulate.log" 2>&1; then
  cat "$work/simulate.log"
  skip "apt cannot install the package here"
fi
extra=$(awk '$1 == "Inst" && $2 != "quorvel" {print $2}' "$work/simulate.log" | tr '\n' ' ')
[[ -z $extra ]] || skip "apt would also install $extra(run scripts/setup.sh first)"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=120 "$deb" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "apt-get install"; }
[[ $(readlink -f /usr/bin/quorvel) == /usr/lib/quorvel/quorvel ]] || fail "launcher: $(readlink /usr/bin/quorvel)"
grep -qx 'Exec=quorvel %U' /usr/share/applications/quorvel.desktop || fail "desktop entry: $(grep ^Exec /usr/share/applications/quorvel.desktop)"

# The ordinary user, with a home, a runtime and a temporary folder inside the test's folder.
home="$work/home"
useradd --create-home --home-dir "$home" --shell /bin/sh --user-group "$user"
made_user=1
install -d -o "$user" -g "$user" -m 700 "$work/run" "$work/tmp"
! runuser -u "$user" -- test -w /usr/lib/quorvel || fail "an ordinary user can write /usr/lib/quorvel"
# No session bus: one started for the program would outlive it.
user_env=(env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8
  XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-bus")
# A sanitizer build's program keeps the options the suite runs it with.
for name in ASAN_OPTIONS UBSAN_OPTIONS; do
  if [[ -v $name ]]; then user_env+=("$name=${!name}"); fi
done
as_user() { runuser -u "$user" -- "${user_env[@]}" DISPLAY="$display" "$@"; }

# Pages on 127.0.0.1; every request's path goes to requests.log. A page's own script asks for
# /ran, which shows that the engine's page process runs for this user.
mkdir "$work/site"
cat > "$work/site/server.py" << 'EOF'
import http.server, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[1], "a") as log:
            log.write(self.path + "\n")
        body = ("<html><head><title>page %s</title></head><body><p>%s</p><script>"
                "new Image().src = '/ran' + location.pathname;</script></body></html>"
                % (self.path, self.path)).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_port, flush=True)
server.serve_forever()
EOF
touch "$work/requests.log"
setsid python3 "$work/site/server.py" "$work/requests.log" > "$work/port" &
pids+=($!)
wait_for test -s "$work/port" || fail "the test's web server did not start"
site="http://127.0.0.1:$(head -n1 "$work/port")"
requested() { grep -qx "$1" "$work/requests.log"; }

setsid runuser -u "$user" -- "${user_env[@]}" Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
display=":$(head -n1 "$work/display")"

setsid runuser -u "$user" -- "${user_env[@]}" DISPLAY="$display" quorvel "$site/first" > "$work/quorvel.log" 2>&1 &
program=$!
pids+=($program)
frame_shown() { DISPLAY=$display xdotool search --onlyvisible --name '^ - Quorvel - $' > "$work/frame" 2> /dev/null; }
wait_for frame_shown || { cat "$work/quorvel.log"; fail "no frame window"; }
wait_for requested /ran/first || { cat "$work/quorvel.log"; fail "the first page did not run: $(cat "$work/requests.log")"; }
# Only root's start turns the engine's sandbox off.
! grep -q 'no-sandbox' "$work/quorvel.log" || fail "the sandbox is off for an ordinary user: $(cat "$work/quorvel.log")"

# A second start hands its address to the running one and ends.
as_user quorvel "$site/second" > "$work/second.log" 2>&1 || { cat "$work/second.log"; fail "the second start"; }
wait_for requested /ran/second || fail "the handed-over page did not run: $(cat "$work/requests.log")"

# A registered page saved from the list editor: Ctrl+B in the window of /second, then
# 今のページを追加, 適用 and OK, clicked at their centres in the editor's fixed layout (its
# positions in twips divided by 15).
xdo() { DISPLAY=$display xdotool "$@"; }
editor_shown() { xdo search --onlyvisible --name '^Quorvel 設定$' > "$work/editor" 2> /dev/null; }
message_shown() { xdo search --onlyvisible --name '^Quorvel$' > "$work/message" 2> /dev/null; }
ini="$home/.config/Quorvel/quorvel.ini"
saved() { grep -q "^URL1=$site/second"$'\r'"\$" "$ini" 2> /dev/null; }
xdo key ctrl+b
wait_for editor_shown || fail "Ctrl+B showed no list editor"
editor=$(head -n1 "$work/editor")
xdo mousemove --window "$editor" 136 374 click 1 mousemove --window "$editor" 58 374 click 1 \
  mousemove --window "$editor" 292 408 click 1
saved_or_refused() { saved || message_shown; }
wait_for saved_or_refused || fail "OK in the list editor neither saved the page nor said why"
if saved; then
  [[ ! -e /usr/lib/quorvel/quorvel.ini ]] || fail "quorvel.ini was written into the program folder"
  echo "ok: registered page saved in ~/.config/Quorvel/quorvel.ini"
else
  # This build keeps quorvel.ini next to the executable only: the write fails, as it says.
  echo "SKIP (registered page): /usr/lib/quorvel is not writable for $user and this build has no" \
    "~/.config/Quorvel/quorvel.ini for that case"
  xdo windowfocus --sync "$(head -n1 "$work/message")" key Return
fi
editor_gone() { ! editor_shown; }
wait_for editor_gone || fail "the list editor stayed open after OK"

# ﾌｧｲﾙ ▸ 終了 ends the program with code 0.
DISPLAY=$display xdotool windowfocus --sync "$(head -n1 "$work/frame")" key --delay 100 alt+f x
ended() { ! kill -0 "$program" 2> /dev/null; }
wait_for ended || fail "the program did not end after 終了"
status=0
wait "$program" || status=$?
[[ $status -eq 0 ]] || { cat "$work/quorvel.log"; fail "the program ended with code $status"; }

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=120 quorvel > "$work/remove.log" 2>&1 \
  || { cat "$work/remove.log"; fail "apt-get remove"; }
installed=0
for path in /usr/lib/quorvel /usr/bin/quorvel /usr/share/applications/quorvel.desktop; do
  [[ ! -e $path && ! -L $path ]] || fail "$path is left after the removal"
done
echo "ok: package $(basename "$deb") installed, run by $user, removed"
