# A throwaway PostgreSQL server for the extension's tests and benchmark, sourced by bash.
#
#   . pg_cluster.sh BUILD/bindings/postgresql/pg_tree.env
#   pg_cluster_start      # sets pg_work, pg_socket, pg_root; stops and removes it all on exit
#   pg_as_owner "$pg_root/$pg_bindir_in_tree/psql" -h "$pg_socket" ...
#
# The server runs from a private copy of the installed server's tree in a temporary folder:
# its programs copied (the server finds its share and library directories relative to its own
# program), every other file linked, and the extension installed into the copy by
# `cmake --install --component postgresql`. So nothing is written into the system's
# directories, no root is needed to install, and the machine's own cluster is never touched.
# It listens on a Unix socket in a folder only its owner can enter, never on TCP. Run as root
# (as CI runs), the cluster is owned by and the server runs as Debian's unprivileged postgres
# user (nobody where there is none), as Debian's own test tools do.
# shellcheck shell=bash
# shellcheck source=/dev/null
. "$1"
# shellcheck disable=SC2154  # pg_* and vorlune_build_dir come from the file just read
: "$pg_bindir" "$pg_pkglibdir" "$pg_sharedir" "$pg_bindir_in_tree" "$pg_libdir_in_tree" \
  "$pg_sharedir_in_tree" "$pg_pgxs" "$vorlune_build_dir"

if [[ $(id -u) -eq 0 ]]; then
  if getent passwd postgres >/dev/null; then pg_owner=postgres; else pg_owner=nobody; fi
else
  pg_owner=$(id -un)
fi

pg_as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid="$pg_owner" --regid="$(id -g "$pg_owner")" --init-groups \
      env HOME="$pg_work" "$@"
  else
    env HOME="$pg_work" "$@"
  fi
}

pg_cluster_stop() {
  if [[ -n ${pg_work:-} && -d $pg_work ]]; then
    if [[ -f $pg_work/data/postmaster.pid ]]; then
      pg_as_owner "$pg_root/$pg_bindir_in_tree/pg_ctl" -D "$pg_work/data" -m immediate -w stop \
        >/dev/null 2>&1 || true
    fi
    rm -rf "$pg_work"
  fi
}

# Links every entry of $1 into $2, except the extension's own files, so that an installed copy
# of them is never written through a link.
pg_link_entries() {
  local entry
  mkdir -p "$2"
  for entry in "$1"/*; do
    case ${entry##*/} in vorlune.so | vorlune.control | vorlune--*.sql) continue ;; esac
    ln -s "$entry" "$2/"
  done
}

pg_private_tree() {
  pg_root="$pg_work/tree"
  local bindir="$pg_root/$pg_bindir_in_tree"
  mkdir -p "$bindir"
  cp "$pg_bindir"/{postgres,initdb,pg_ctl,psql} "$bindir/"
  pg_link_entries "$pg_pkglibdir" "$pg_root/$pg_libdir_in_tree"
  pg_link_entries "$pg_sharedir" "$pg_root/$pg_sharedir_in_tree.tmp"
  rm "$pg_root/$pg_sharedir_in_tree.tmp/extension"
  mv "$pg_root/$pg_sharedir_in_tree.tmp" "$pg_root/$pg_sharedir_in_tree"
  pg_link_entries "$pg_sharedir/extension" "$pg_root/$pg_sharedir_in_tree/extension"
  cmake --install "$vorlune_build_dir" --component postgresql --prefix "$pg_root" >/dev/null
}

# Extra settings for postgresql.conf may be given as arguments.
pg_cluster_start() {
  pg_work=$(mktemp -d "${TMPDIR:-/tmp}/vorlune-pg.XXXXXX")
  trap pg_cluster_stop EXIT
  trap 'exit 130' INT TERM
  pg_socket="$pg_work/socket"
  mkdir -m 700 "$pg_socket"
  pg_private_tree
  [[ $(id -u) -ne 0 ]] || chown -R "$pg_owner:" "$pg_work"
  local bindir="$pg_root/$pg_bindir_in_tree"
  if ! pg_as_owner "$bindir/initdb" -D "$pg_work/data" -U vorlune -A trust -E UTF8 --locale=C \
         --no-sync >"$pg_work/initdb.log" 2>&1; then
    cat "$pg_work/initdb.log" >&2
    return 1
  fi
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$pg_socket'"
    echo "fsync = off"
    local setting
    for setting in "$@"; do echo "$setting"; done
  } >>"$pg_work/data/postgresql.conf"
  if ! pg_as_owner "$bindir/pg_ctl" -D "$pg_work/data" -l "$pg_work/server.log" -w start \
         >/dev/null; then
    cat "$pg_work/server.log" >&2
    return 1
  fi
}
