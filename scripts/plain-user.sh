# Sourced by the set-up and the end-to-end tests: the plain user the bench
# runs Lumek as where root would not do. Root writes into read-only folders
# and files, which a user's Lumek meets in Program Files and the like.
LUMEK_PLAIN_USER=${LUMEK_PLAIN_USER:-lumek-bench}

# Creates the user once, without a password: nobody logs in as it, the
# tests only run programs as it (runuser).
lumek_make_plain_user() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  id -u "$LUMEK_PLAIN_USER" >/dev/null 2>&1 && return 0
  $sudo useradd --create-home --user-group --shell /usr/sbin/nologin "$LUMEK_PLAIN_USER"
}
