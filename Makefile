# The two commands that matter:
#   make run    build and start the program
#   make test   build and run every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test bench soak clean

all: build

# The program alone: testing off, so configuring asks for no test package.
build:
	@tools/install-deps build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/verolune

test:
	@tools/install-deps test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) tools/sanitized-tests $(BUILD)-asan

# Figures against a bare Qt program, and ten minutes of the About window.
# The bench's headers come first, so that configuring finds them and builds
# its X helpers.
bench:
	@tools/install-deps bench
	@$(MAKE) --no-print-directory build
	bench/run $(BUILD)

soak:
	@tools/install-deps bench
	@$(MAKE) --no-print-directory build
	bench/soak $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
