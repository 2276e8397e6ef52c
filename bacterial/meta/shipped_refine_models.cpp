#include "bacterial/meta/shipped_refine_models.h"

#include <stdexcept>
#include <string>

#include "bacterial/refine/refine_model_file.h"

namespace vaskel::bacterial {

const std::vector<RefineModel>& ShippedRefineModels() {
    static const std::vector<RefineModel> models = [] {
        std::vector<RefineModel> read;
        const std::string error = ParseRefineModels(SHIPPED_REFINE_MODELS_TEXT, read);
        if (!error.empty()) throw std::logic_error("the shipped model set " + error);
        return read;
    }();
    return models;
}

}  // namespace vaskel::bacterial
