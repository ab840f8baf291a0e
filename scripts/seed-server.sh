# Helpers that fill a dabbleton-server with players, for pictures and trials by hand. Sourced with
# $server set to the server's address ("http://127.0.0.1:PORT"); they need curl.

# Posts JSON to a route; with a third argument, as the session of that ticket. Prints the reply.
seed_post() {
  curl -fsS -X POST "$server$1" -H 'Content-Type: application/json' ${3:+-H "X-Authorization: $3"} -d "$2"
}

# The session ticket of a reply.
seed_ticket() { sed -n 's/.*"SessionTicket":"\([^"]*\)".*/\1/p'; }

# A new device player NAME with ALLTIME all-time bingos and DAILY bingos today (at most 16).
seed_player() {
  local name=$1 alltime=$2 daily=${3:-0} ticket
  ticket=$(seed_post /Client/LoginWithCustomID \
    "{\"CustomId\":\"$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')\",\"CreateAccount\":true}" | seed_ticket)
  seed_post /Client/UpdateUserTitleDisplayName "{\"DisplayName\":\"$name\"}" "$ticket" >/dev/null
  seed_post /Client/UpdatePlayerStatistics \
    "{\"Statistics\":[{\"StatisticName\":\"All Time Bingos\",\"Value\":$alltime}]}" "$ticket" >/dev/null
  while [ "$daily" -gt 0 ]; do
    local step=$((daily < 4 ? daily : 4))
    seed_post /Client/UpdatePlayerStatistics \
      "{\"Statistics\":[{\"StatisticName\":\"Daily Bingos\",\"Value\":$step}]}" "$ticket" >/dev/null
    daily=$((daily - step))
  done
}

# An e-mail account with a cloud record: EMAIL PASSWORD then the record's entries as JSON.
seed_account() {
  local ticket
  ticket=$(seed_post /Client/RegisterPlayFabUser "{\"Email\":\"$1\",\"Password\":\"$2\"}" | seed_ticket)
  seed_post /Client/UpdateUserData "{\"Data\":$3}" "$ticket" >/dev/null
}

# Moves a test-mode server's clock to unix seconds.
seed_time() { seed_post /Test/SetTime "{\"UnixSeconds\":$1}" >/dev/null; }
