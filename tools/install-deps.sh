#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Tunnelkin.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  cmake ninja-build g++ pkg-config git ca-certificates \
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri \
  libglm-dev libimgui-dev libstb-dev libbullet-dev libsqlite3-dev libcurl4-openssl-dev \
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev \
  libgtest-dev libgmock-dev librapidcheck-dev libbenchmark-dev libcpp-httplib-dev \
  fonts-dejavu-core xvfb xauth clang-format
