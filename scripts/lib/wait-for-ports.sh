# Sourced. wait_for_ports FILE PID LOG [SECONDS]: waits while the hsmsim
# started as PID is alive for its port file (written whole, by a rename),
# up to SECONDS (default 60: a first start under Wine on a cold prefix, with
# a build beside it, can take half a minute). When the process ended first
# or the time ran out, says which, shows what it printed (LOG) and returns 1.
wait_for_ports() {
  local file="$1" pid="$2" log="$3" limit="${4:-60}"
  local deadline=$((SECONDS + limit))
  while [ ! -s "$file" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "hsmsim ended before it wrote its port file $file; it printed:" >&2
      cat "$log" >&2 2>/dev/null || true
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "hsmsim wrote no port file $file in $limit s; it printed:" >&2
      cat "$log" >&2 2>/dev/null || true
      return 1
    fi
    sleep 0.025
  done
}
