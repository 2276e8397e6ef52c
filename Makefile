# Convenience targets around CMake: `make demo` and `make test` are the two
# commands of the README.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OUT ?= out

.PHONY: all build demo test bench bench-drafts install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Genes of the bundled Chlamydia trachomatis genome; the table goes to out/.
demo: build
	mkdir -p $(OUT)
	rm -f $(OUT)/ctra_duw3_genes.txt
	$(BUILD)/bacterial/vaskel examples/ctra_duw3.fna $(OUT)/ctra_duw3_genes.txt
	@echo
	@echo "First lines of $(OUT)/ctra_duw3_genes.txt:"
	@head -n 20 $(OUT)/ctra_duw3_genes.txt

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	bash bench/run_vs_prodigal.sh $(BUILD)

# Predictions on draft assemblies cut from the shared genomes, next to prodigal.
bench-drafts: build
	bash bench/run_drafts.sh $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(OUT)
