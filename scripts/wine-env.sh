# Sourced by the other scripts: the Wine environment shared by tests, benchmarks and `make run`.
export PATH="/usr/lib/wine:$PATH"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
WINE=/usr/lib/wine/wine64

# lk_prefix DIR: make DIR a ready Wine prefix (created once, then reused).
lk_prefix() {
  export WINEPREFIX="$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    # Every window lives in one Wine desktop window: Wine then draws the title bars
    # itself and never waits for a window manager that Xvfb does not have.
    "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
    "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1 || true
    wineserver64 -w
  fi
  lk_private_user_folders
  lk_link_fixture
}

# A save folder reached through a link, as players sync saves: C:\lk-links\saves\save
# points at C:\lk-links\target\save. Links cannot be made from inside Wine.
lk_link_fixture() {
  local d="$WINEPREFIX/drive_c/lk-links"
  mkdir -p "$d/saves" "$d/target"
  [ -L "$d/saves/save" ] || ln -sfn ../target/save "$d/saves/save"
  # A drive of its own, for a game installed at the root of a drive.
  mkdir -p "$WINEPREFIX/drive_c/lk-drive-q"
  [ -L "$WINEPREFIX/dosdevices/q:" ] || ln -sfn ../drive_c/lk-drive-q "$WINEPREFIX/dosdevices/q:"
}

# A fresh prefix links Documents, Desktop and the other user folders to the host's home
# folder. Whatever runs in the prefix must stay inside it: each link becomes a real folder.
lk_private_user_folders() {
  local user="${USER:-$(id -un)}" link
  for link in "$WINEPREFIX/drive_c/users/$user"/*; do
    if [ -L "$link" ]; then
      rm -f "$link"
      mkdir -p "$link"
    fi
  done
}

# lk_xvfb: start a private Xvfb on a free display and export DISPLAY; sets LK_XVFB_PID.
lk_xvfb() {
  local d
  for d in $(seq 91 140); do
    [ -e "/tmp/.X${d}-lock" ] || [ -e "/tmp/.X11-unix/X${d}" ] && continue
    Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    LK_XVFB_PID=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${d}" ] && break
      sleep 0.1
    done
    if kill -0 "$LK_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$d"
      return 0
    fi
  done
  echo "no free X display" >&2
  return 1
}

# lk_session PREFIX [fresh]: a private Xvfb (unless a display is given in LK_USE_DISPLAY),
# the Wine prefix (made anew with "fresh"), a persistent wineserver and Wine's services,
# all stopped again when the calling script exits.
lk_session() {
  LK_SESSION_PREFIX="$1"
  trap 'WINEPREFIX="$LK_SESSION_PREFIX" wineserver64 -k >/dev/null 2>&1 || true; [ -n "${LK_XVFB_PID:-}" ] && kill "$LK_XVFB_PID" 2>/dev/null || true; lk_stop_loopback_servers' EXIT
  [ -n "${LK_USE_DISPLAY:-}" ] || lk_xvfb
  [ "${2:-}" = fresh ] && rm -rf "$LK_SESSION_PREFIX"
  lk_prefix "$LK_SESSION_PREFIX"
  wineserver64 -p >/dev/null 2>&1 || true
  # Wine's background services start now, detached from our output: a service that
  # inherits a test's stdout would keep ctest waiting for it forever.
  "$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# lk_loopback_servers: the tests' web and mail servers (tests/fakes/loopback_servers.py), on
# 127.0.0.1 only. Exports LK_TEST_HTTP, LK_TEST_SMTP, LK_TEST_SMTP_TLS (STARTTLS, self-signed)
# and LK_TEST_SMTP_TLS_REFUSED (offers STARTTLS, refuses it) as "127.0.0.1:<port>", and the mail
# login the SMTP server wants (LK_TEST_MAIL_ACCOUNT, LK_TEST_MAIL_PASSWORD); Wine hands them
# on to the test programs. Stopped with the session.
lk_loopback_servers() {
  local dir="$PWD/build/loopback-$$" http smtp smtp_tls smtp_tls_refused
  rm -rf "$dir"
  mkdir -p "$dir"
  LK_LOOPBACK_DIR="$dir"
  export LK_TEST_MAIL_ACCOUNT=larder-test
  export LK_TEST_MAIL_PASSWORD=loopback-only-secret
  /usr/bin/python3 tests/fakes/loopback_servers.py --ports-file "$dir/ports" \
    --account "$LK_TEST_MAIL_ACCOUNT" --password "$LK_TEST_MAIL_PASSWORD" \
    >"$dir/log" 2>&1 </dev/null &
  LK_LOOPBACK_PID=$!
  for _ in $(seq 1 200); do
    [ -s "$dir/ports" ] && break
    kill -0 "$LK_LOOPBACK_PID" 2>/dev/null || break
    sleep 0.1
  done
  http=$(sed -n 's/^HTTP=//p' "$dir/ports" 2>/dev/null)
  smtp=$(sed -n 's/^SMTP=//p' "$dir/ports" 2>/dev/null)
  smtp_tls=$(sed -n 's/^SMTP_TLS=//p' "$dir/ports" 2>/dev/null)
  smtp_tls_refused=$(sed -n 's/^SMTP_TLS_REFUSED=//p' "$dir/ports" 2>/dev/null)
  if [ -z "$http" ] || [ -z "$smtp" ] || [ -z "$smtp_tls" ] || [ -z "$smtp_tls_refused" ]; then
    echo "loopback servers did not start:" >&2
    cat "$dir/log" >&2
    return 1
  fi
  export LK_TEST_HTTP="127.0.0.1:$http" LK_TEST_SMTP="127.0.0.1:$smtp"
  export LK_TEST_SMTP_TLS="127.0.0.1:$smtp_tls" LK_TEST_SMTP_TLS_REFUSED="127.0.0.1:$smtp_tls_refused"
}

lk_stop_loopback_servers() {
  [ -n "${LK_LOOPBACK_PID:-}" ] && kill "$LK_LOOPBACK_PID" 2>/dev/null
  [ -n "${LK_LOOPBACK_DIR:-}" ] && rm -rf "$LK_LOOPBACK_DIR"
  return 0
}
