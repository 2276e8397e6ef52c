// The Python module of vaskel (imported as vaskel._vaskel, re-exported by the
// package): the program's gene finder on sequences held in memory. Every gene
// comes from FindGenes, the call the program makes, and every written line
// from the program's own writers, so a record gives the same genes and the
// same bytes as `vaskel --gff/--faa/--fna` on a FASTA file of it.
//
// Failures become Python exceptions with the program's error line: ValueError
// for options and sequences the program refuses, OSError for files,
// RuntimeError when a model cannot be trained. Training and prediction
// release the GIL.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bacterial/gene_finder.h"
#include "io/gene_output.h"
#include "bacterial/default/model_file.h"
#include "bacterial/default/model_text.h"
#include "bacterial/refine/refine_model_file.h"
#include "io/run_options.h"

using namespace vaskel;
using namespace vaskel::bacterial;

namespace py = pybind11;

namespace {

// Where the package keeps its copy of random.dat, set once on import.
std::string& PackageDataDir() {
    static std::string dir;
    return dir;
}

enum class Mode { Default, Refine, Meta };

Mode ParseMode(const std::string& name) {
    if (name == "default") return Mode::Default;
    if (name == "refine") return Mode::Refine;
    if (name == "meta") return Mode::Meta;
    throw py::value_error("mode must be 'default', 'refine' or 'meta', not '" + name + "'");
}

const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::Default: return "default";
        case Mode::Refine: return "refine";
        case Mode::Meta: return "meta";
    }
    return "";
}

constexpr const char* META_TRAIN =
    "mode='meta' learns nothing from its sequences: it reads each record with the shipped model that fits it "
    "best (vaskel --meta); train() belongs to mode='default' and mode='refine'";

constexpr const char* REFINE_TOO_SMALL =
    "--refine needs a genome of at least 100000 bp to learn its models from; train() a finder of "
    "mode='default' on it, or use mode='meta'";

// The bases of a str or bytes argument.
using SequenceArg = std::variant<py::str, py::bytes>;

std::string SequenceText(const py::handle& sequence) {
    if (py::isinstance<py::str>(sequence)) return sequence.cast<std::string>();
    if (py::isinstance<py::bytes>(sequence)) return std::string(sequence.cast<py::bytes>());
    throw py::type_error(std::string("a sequence must be str or bytes, not ") +
                         std::string(py::str(sequence.get_type().attr("__name__"))));
}

// One find_genes call: the record and its genes.
struct FoundRecord {
    Genome genome;
    std::vector<GeneRecord> genes;
    std::vector<GeneOutputRecord> annotations;  // under the placeholder record name
    OutputStyle style;
    GeneticCode code;
};

using RecordPtr = std::shared_ptr<FoundRecord>;

// The record's outputs under another name: the name is the record's only
// while the text is made, with the GIL held, so no other call sees it.
template <typename Make>
std::string UnderName(FoundRecord& record, const std::string& name, Make make) {
    if (name.empty()) throw py::value_error("sequence_id must not be empty");
    std::string& recordName = record.genome.records.front().name;
    const std::string placeholder = recordName;
    recordName = name;
    std::string text;
    try {
        text = make(AnnotateGenes(record.genome, record.genes, record.style.score));
    } catch (...) {
        recordName = placeholder;
        throw;
    }
    recordName = placeholder;
    return text;
}

// Writes text to a text or binary file object; the number of characters written.
std::size_t WriteTo(const py::object& file, const std::string& text) {
    const py::object write = file.attr("write");
    try {
        write(py::str(text));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError)) throw;
        write(py::bytes(text));
    }
    return text.size();
}

struct Gene {
    RecordPtr record;
    std::size_t index = 0;
    const GeneOutputRecord& annotation() const { return record->annotations[index]; }
    std::string Bases() const {
        return AnnotatedBases(record->genome, record->genes[index], annotation());
    }
};

struct Genes {
    RecordPtr record;
    std::size_t size() const { return record->genes.size(); }
    Gene at(long i) const {
        const long n = long(size());
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error("gene index out of range");
        return Gene{record, std::size_t(i)};
    }
    std::string Gff(const std::string& id, bool header) const {
        std::string text = UnderName(*record, id, [&](const std::vector<GeneOutputRecord>& a) {
            return GffDocument(record->genome, a, record->style);
        });
        if (!header) {
            // The CDS lines alone: drop the ## lines of the head.
            std::size_t from = 0;
            while (from < text.size() && text.compare(from, 2, "##") == 0) from = text.find('\n', from) + 1;
            text.erase(0, from);
        }
        return text;
    }
    std::string Proteins(const std::string& id) const {
        return UnderName(*record, id, [&](const std::vector<GeneOutputRecord>& a) {
            return ProteinFasta(record->genome, record->genes, a, record->style, record->code);
        });
    }
    std::string Bases(const std::string& id) const {
        return UnderName(*record, id, [&](const std::vector<GeneOutputRecord>& a) {
            return GeneFasta(record->genome, record->genes, a, record->style);
        });
    }
};

[[noreturn]] void RaisePython(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

[[noreturn]] void Raise(const FinderResult& result) {
    RaisePython(result.status == FinderStatus::NoDataFile ? PyExc_OSError : PyExc_RuntimeError, result.error);
}

std::uint64_t LengthOption(const std::optional<std::uint64_t>& length) { return length ? *length : 0; }

// True when the file begins with these bytes.
bool StartsWith(const std::filesystem::path& path, const std::string& magic) {
    std::ifstream in(path, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    return in.gcount() == std::streamsize(head.size()) && head == magic;
}

class GeneFinder {
public:
    GeneFinder(Mode mode, int code, int threads, bool partial, std::uint64_t minGeneLength)
        : mode_(mode), options_{code, threads, mode == Mode::Refine, mode == Mode::Meta, partial, minGeneLength} {
        if (const std::string error = SettingsFromOptions(options_, settings_); !error.empty())
            throw py::value_error(error);
    }

    static std::unique_ptr<GeneFinder> Construct(const std::string& modeName, int code, int threads, bool partial,
                                                 const std::optional<std::uint64_t>& minGeneLength) {
        return std::make_unique<GeneFinder>(ParseMode(modeName), code, threads, partial, LengthOption(minGeneLength));
    }

    void Train(const py::args& sequences, const std::optional<std::vector<std::string>>& names) {
        if (mode_ == Mode::Meta) throw py::value_error(META_TRAIN);
        if (sequences.size() == 0) throw py::type_error("train() needs at least one sequence");
        if (names && names->size() != sequences.size())
            throw py::value_error("train() takes one name per sequence");
        std::vector<std::string> texts;
        for (const py::handle& s : sequences) texts.push_back(SequenceText(s));
        FinderResult result;
        std::string error;
        {
            py::gil_scoped_release unlocked;
            Genome genome;
            error = GenomeFromSequences(texts, names ? *names : std::vector<std::string>{}, settings_.extras.threads,
                                        genome);
            texts = {};
            if (error.empty()) result = FindGenes(genome, settings_, nullptr, PackageDataDir());
        }
        if (!error.empty()) throw py::value_error(error);
        if (result.status != FinderStatus::Ok) Raise(result);
        if (mode_ == Mode::Refine) {
            // A genome too small for --refine got --meta's genes: no refined model to keep.
            if (!result.refined || result.meta) throw std::runtime_error(REFINE_TOO_SMALL);
            refineModels_ = std::make_shared<std::vector<RefineModel>>(1, std::move(result.refineModel));
        } else {
            // The default stages found no gene and --meta's stood in: nothing learnt.
            if (result.meta)
                throw std::runtime_error("the default stages learnt no model from a genome this short; use mode='meta'");
            model_ = std::make_shared<VaskelModel>(std::move(result.model));
        }
    }

    Genes Find(const SequenceArg& sequence) {
        std::vector<std::string> texts{std::visit([](const auto& s) { return SequenceText(s); }, sequence)};
        auto record = std::make_shared<FoundRecord>();
        FinderResult result;
        std::string error;
        const std::shared_ptr<const VaskelModel> model = model_;
        const std::shared_ptr<const std::vector<RefineModel>> refineModels = refineModels_;
        {
            py::gil_scoped_release unlocked;
            error = GenomeFromSequences(texts, {}, settings_.extras.threads, record->genome);
            texts = {};
            if (error.empty()) {
                result = FindGenes(record->genome, settings_, model.get(), PackageDataDir(), {},
                                   refineModels.get());
                record->style = FinderOutputStyle(result, settings_, "");
                record->code = settings_.geneticCode;
                // A record without genes, predicted with a trained model, is no error:
                // in a file of many records, it would simply have none.
                if (result.status == FinderStatus::NoGenes && trained()) result.status = FinderStatus::Ok;
                record->genes = std::move(result.genes);
                record->annotations = AnnotateGenes(record->genome, record->genes, record->style.score);
            }
        }
        if (!error.empty()) throw py::value_error(error);
        if (result.status != FinderStatus::Ok) Raise(result);
        return Genes{record};
    }

    void Save(const std::filesystem::path& path) const {
        if (mode_ == Mode::Meta) throw py::value_error(META_TRAIN);
        if (!trained()) throw py::value_error("the finder is not trained: call train() first, or GeneFinder.load()");
        const std::string error = refineModels_ ? WriteRefineModelFile(path.string(), refineModels_->front())
                                                : WriteModelFile(path.string(), *model_);
        if (!error.empty()) RaisePython(PyExc_OSError, error);
    }

    static std::unique_ptr<GeneFinder> Load(const std::filesystem::path& path, int threads, bool partial,
                                            const std::optional<std::uint64_t>& minGeneLength) {
        if (!StartsWith(path, REFINE_MODELS_MAGIC)) return LoadDefault(path, threads, partial, minGeneLength);
        // A file of --refine models: one is --refine's (--refine --model), a set --meta's (--meta --model).
        std::string text;
        if (const std::string error = ReadModelText(path.string(), text); !error.empty())
            RaisePython(PyExc_OSError, error);
        auto models = std::make_shared<std::vector<RefineModel>>();
        if (const std::string error = ParseRefineModels(text, *models); !error.empty())
            throw py::value_error("ERROR!!! The model file '" + path.string() + "' " + error + ".");
        const Mode mode = models->size() == 1 ? Mode::Refine : Mode::Meta;
        for (const RefineModel& m : *models)
            if (m.geneticCode != models->front().geneticCode)
                throw py::value_error("ERROR!!! The models of the file '" + path.string() +
                                      "' were trained with different translation tables.");
        auto finder = std::make_unique<GeneFinder>(mode, models->front().geneticCode, threads, partial,
                                                   LengthOption(minGeneLength));
        if (mode == Mode::Refine && !finder->settings_.geneMinLenGiven)
            finder->settings_.geneMinLen = models->front().geneMinLen;
        finder->refineModels_ = std::move(models);
        return finder;
    }

    static std::unique_ptr<GeneFinder> LoadDefault(const std::filesystem::path& path, int threads, bool partial,
                                                   const std::optional<std::uint64_t>& minGeneLength) {
        auto model = std::make_shared<VaskelModel>();
        bool cannotRead = false;
        if (const std::string error = ReadAnyModelFile(path.string(), *model, &cannotRead); !error.empty())
            RaisePython(cannotRead ? PyExc_OSError : PyExc_ValueError, error);
        auto finder = std::make_unique<GeneFinder>(Mode::Default, model->geneticCode, threads, partial,
                                                   LengthOption(minGeneLength));
        if (!finder->settings_.geneMinLenGiven) finder->settings_.geneMinLen = model->geneMinLen;
        finder->model_ = std::move(model);
        return finder;
    }

    std::string mode() const { return ModeName(mode_); }
    int code() const { return settings_.geneticCode.number; }
    int threads() const { return settings_.extras.threads; }
    bool partial() const { return settings_.extras.partial; }
    std::uint64_t minGeneLength() const { return settings_.geneMinLen; }
    bool trained() const { return model_ != nullptr || refineModels_ != nullptr; }

private:
    Mode mode_;
    FinderOptions options_;
    VaskelSettings settings_;
    // The models, shared with calls running without the GIL: the default
    // method's, or --refine's (one) or --meta's set (from a file).
    std::shared_ptr<const VaskelModel> model_;
    std::shared_ptr<const std::vector<RefineModel>> refineModels_;
};

}  // namespace

PYBIND11_MODULE(_vaskel, m) {
    // The classes belong to the package, which re-exports them: their names
    // and the signatures in help() say vaskel.GeneFinder, not vaskel._vaskel.GeneFinder.
    const py::object moduleName = m.attr("__name__");
    m.attr("__name__") = "vaskel";
    m.doc() = "vaskel's gene finder for sequences held in memory (see the vaskel package).";
    m.attr("__version__") = VASKEL_VERSION;
    m.def("_set_data_dir", [](const std::string& dir) { PackageDataDir() = dir; },
          "Set the folder where random.dat is looked for after the working folder (done on import).");

    py::class_<Gene>(m, "Gene", "One predicted gene of a record: where it lies, how it starts, its score.")
        .def_property_readonly("begin", [](const Gene& g) { return g.annotation().first; },
                               "First base, 1-based, in the record (the leftmost, whatever the strand).")
        .def_property_readonly("end", [](const Gene& g) { return g.annotation().last; },
                               "Last base, 1-based and inclusive, in the record.")
        .def_property_readonly("strand", [](const Gene& g) { return g.annotation().strand == '+' ? 1 : -1; },
                               "+1 for the given strand, -1 for its reverse complement.")
        .def_property_readonly("partial_begin", [](const Gene& g) { return g.annotation().partial[0] == '1'; },
                               "True when the gene runs off the record's left end or up to a gap.")
        .def_property_readonly("partial_end", [](const Gene& g) { return g.annotation().partial[1] == '1'; },
                               "True when the gene runs off the record's right end or up to a gap.")
        .def_property_readonly("start_type", [](const Gene& g) { return g.annotation().startType; },
                               "The start codon (ATG, GTG, TTG, ...) or 'Edge' for an open 5' end.")
        .def_property_readonly("score", [](const Gene& g) { return g.annotation().score; },
                               "The program's score: the Z index, or in modes 'refine' and 'meta' the log odds "
                               "of coding.")
        .def("sequence", &Gene::Bases,
             "The gene's bases 5' to 3', lower case as the program writes them (n for any other base).")
        .def("translate",
             [](const Gene& g) {
                 return AnnotatedProtein(g.Bases(), g.annotation(), g.record->code);
             },
             "The protein: M first at a complete start, X for a codon with an unknown base, no final *.")
        .def("__repr__", [](const Gene& g) {
            const GeneOutputRecord& a = g.annotation();
            return Format("Gene(begin=%llu, end=%llu, strand=%d, start_type='%s', score=%.4f)",
                          (unsigned long long)a.first, (unsigned long long)a.last, a.strand == '+' ? 1 : -1,
                          a.startType.c_str(), a.score);
        });

    py::class_<Genes>(m, "Genes", "The genes of one record, in order along it, and their writers.")
        .def("__len__", &Genes::size, "The number of genes.")
        .def("__getitem__", &Genes::at, py::arg("index"), "The gene at index (negative counts from the end).")
        .def(
            "__getitem__",
            [](const Genes& genes, const py::slice& slice) {
                std::size_t start = 0, stop = 0, step = 0, count = 0;
                if (!slice.compute(genes.size(), &start, &stop, &step, &count)) throw py::error_already_set();
                py::list picked;
                for (std::size_t k = 0; k < count; ++k, start += step) picked.append(Gene{genes.record, start});
                return picked;
            },
            py::arg("slice"), "The genes of a slice, as a list.")
        .def("__iter__",
             [](const Genes& genes) {
                 py::list all;
                 for (std::size_t k = 0; k < genes.size(); ++k) all.append(Gene{genes.record, k});
                 return py::iter(all);
             },
             "The genes in order.")
        .def(
            "write_gff",
            [](const Genes& genes, const py::object& file, const std::string& id, bool header) {
                return WriteTo(file, genes.Gff(id, header));
            },
            py::arg("file"), py::arg("sequence_id"), py::arg("header") = true,
            "Write the genes as GFF3, the lines `vaskel --gff` writes for a record named sequence_id; "
            "header=False leaves out the ## lines. Returns the number of characters written.")
        .def(
            "write_translations",
            [](const Genes& genes, const py::object& file, const std::string& id) {
                return WriteTo(file, genes.Proteins(id));
            },
            py::arg("file"), py::arg("sequence_id"),
            "Write the proteins as FASTA, as `vaskel --faa` does. Returns the number of characters written.")
        .def(
            "write_genes",
            [](const Genes& genes, const py::object& file, const std::string& id) {
                return WriteTo(file, genes.Bases(id));
            },
            py::arg("file"), py::arg("sequence_id"),
            "Write the genes' bases as FASTA, as `vaskel --fna` does. Returns the number of characters written.")
        .def("__repr__", [](const Genes& genes) { return "<vaskel.Genes of " + std::to_string(genes.size()) + " genes>"; });

    py::class_<GeneFinder>(m, "GeneFinder",
                           "vaskel's gene finder for bacterial and archaeal sequences.\n\n"
                           "mode='default' is the program's default method, mode='refine' its --refine, "
                           "mode='meta' its --meta (each record read with the shipped model that fits it best, "
                           "nothing learnt from it: contigs, plasmids); code is the translation table (--code), "
                           "threads the program's --threads, partial its --partial (genes may run off the ends) "
                           "and min_gene_length its -g.")
        .def(py::init(&GeneFinder::Construct), py::arg("mode") = "default", py::arg("code") = 11,
             py::arg("threads") = 1, py::kw_only(), py::arg("partial") = false, py::arg("min_gene_length") = py::none(),
             "Make a finder. ValueError for an option the program refuses.")
        .def("train", &GeneFinder::Train, py::arg("names") = py::none(),
             "Train on the records of one genome (str or bytes each; names: the records' names, which name a "
             "saved --refine model), as `vaskel --save-model` (with --refine in mode='refine') does on a FASTA "
             "file of them; find_genes then predicts each record with that model, as --model does. ValueError "
             "in mode='meta', RuntimeError when no model can be trained.")
        .def("find_genes", &GeneFinder::Find, py::arg("sequence"),
             "The genes of one record (str or bytes). An untrained finder trains on the record itself, as the "
             "program does on a file of it (mode='meta' reads it with the shipped models); a trained one "
             "predicts with its model. ValueError for a protein, an empty sequence or FASTA text; RuntimeError "
             "when the record is too small to train on.")
        .def("save", &GeneFinder::Save, py::arg("path"),
             "Write the trained model as the program's model file (--save-model, or --refine --save-model in "
             "mode='refine'). OSError when it cannot be written.")
        .def_static("load", &GeneFinder::Load, py::arg("path"), py::arg("threads") = 1, py::kw_only(),
                    py::arg("partial") = false, py::arg("min_gene_length") = py::none(),
                    "A trained finder from one of the program's model files (--model): the default method's "
                    "gives mode='default', one --refine model mode='refine', a set of them mode='meta' with "
                    "that set; the translation table and minimum gene length are the model's. OSError when "
                    "the file cannot be read, ValueError when it is damaged or of another format.")
        .def_property_readonly("mode", &GeneFinder::mode, "'default', 'refine' or 'meta'.")
        .def_property_readonly("code", &GeneFinder::code, "The translation table.")
        .def_property_readonly("threads", &GeneFinder::threads, "The worker threads of each call.")
        .def_property_readonly("partial", &GeneFinder::partial, "Whether genes may run off the record ends.")
        .def_property_readonly("min_gene_length", &GeneFinder::minGeneLength, "The minimum gene length in bases.")
        .def_property_readonly("trained", &GeneFinder::trained, "Whether the finder holds a model.")
        .def("__repr__", [](const GeneFinder& f) {
            return Format("GeneFinder(mode='%s', code=%d, threads=%d)", f.mode().c_str(), f.code(), f.threads());
        });
    m.attr("__name__") = moduleName;
}
