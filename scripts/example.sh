#!/usr/bin/env bash
# Builds the module (build directory "build") and runs the plane-truss example in Octave.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" --target telvora_mex
octave-cli --no-gui --norc --no-history --path build examples/plane_truss.m
