# Sourced by the fixture builders that mount through FUSE or attach a loop
# device: they set mnt and dev, and cleanup unmounts and detaches whatever
# is set, also when the builder failed.  Something scanning the machine can
# hold a mount for a moment: retry.
mnt=
dev=
cleanup() {
  local i
  if [ -n "$mnt" ]; then
    for i in 1 2 3 4 5 6 7 8 9 10; do
      mountpoint -q "$mnt" || break
      umount "$mnt" 2>/dev/null || sleep 0.5
    done
    rmdir "$mnt" 2>/dev/null || true
  fi
  if [ -n "$dev" ]; then losetup -d "$dev" 2>/dev/null || true; fi
  mnt=
  dev=
}
trap cleanup EXIT
