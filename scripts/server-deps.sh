# The Debian packages dabbleton-server, its tests, fuzzer and benchmark need, for
# dab_install_packages (scripts/deps.sh). Sourced by scripts/play and scripts/test.
DAB_SERVER_PACKAGES=(
  libboost-dev nlohmann-json3-dev libsodium-dev libsqlite3-dev libpq-dev libcurl4-openssl-dev libhiredis-dev
  postgresql
  clang-14 libclang-rt-14-dev
  redis-server redis-tools curl
)
