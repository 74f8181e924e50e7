# The two commands that matter:
#   make run    build and start the program
#   make test   build and run every test
# Build trees and their settings are CMake presets (CMakePresets.json): run
# (build/), test (build-test/), sanitize, windows and web; the program alone
# and with its tests never share a tree.
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: all build run test windows test-windows web serve test-web bench soak clean

all: build

# The program alone: testing off, so configuring asks for no test package.
build:
	@tools/install-deps build
	cmake --preset run
	cmake --build --preset run -j $(JOBS)

run: build
	./$(BUILD)/verolune

# Every stage runs, even after one fails, and a summary of each ends it.
test:
	@tools/install-deps test
	JOBS=$(JOBS) tools/test-stages

# The Windows program, cross-compiled: build-windows/verolune.exe.
windows:
	@tools/install-deps test
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# Its tests, and the layer's, under Wine.
test-windows:
	@tools/install-deps test
	JOBS=$(JOBS) tools/windows-tests build-windows

# The program as a web page: build-web/site, the folder to deploy (index.html,
# the program's script and .wasm, its fonts and icons, the manifest and
# service worker), for any static web server.
web:
	@tools/install-deps web
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# The page on this machine alone: http://127.0.0.1:$(PORT)/
PORT ?= 8000
# Debian's python3, for which python3-brotli is installed.
serve: web
	/usr/bin/python3 tools/serve-web.py --port $(PORT) build-web/site

# The page's tests in headless Chromium.
test-web:
	@tools/install-deps test
	JOBS=$(JOBS) tools/web-tests build-web

# Figures against a bare Qt program, and the Windows program's against a bare
# Win32 one under Wine; ten minutes of the About window. The bench's headers
# come first, so that configuring finds them and builds its X helpers.
bench:
	@tools/install-deps bench
	@$(MAKE) --no-print-directory build
	@$(MAKE) --no-print-directory windows
	JOBS=$(JOBS) tools/web-tests --build-only build-web
	bench/run $(BUILD)

soak:
	@tools/install-deps bench
	@$(MAKE) --no-print-directory build
	bench/soak $(BUILD)

clean:
	rm -rf $(BUILD) build-test build-asan build-windows build-web
