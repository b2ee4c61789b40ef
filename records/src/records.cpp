/*
 * Builds new records with their starting values and returns them by value. The shape functions
 * share two templates, the closed one adding a fill to the open one; the other records are set up
 * field by field. Fields not assigned here keep what default construction gives them.
 */
#include "records/records.h"

namespace records {

namespace {

// Opaque, line style 1 in colour 0.
template <class R>
R new_open_shape() {
    R r;
    r.opaque = kTrue;
    r.lineStyle = 1;
    r.lineColor = 0;
    return r;
}

// As an open shape, filled in style 1 with colour 0.
template <class R>
R new_closed_shape() {
    R r = new_open_shape<R>();
    r.fillStyle = 1;
    r.fillColor = 0;
    return r;
}

}  // namespace

AngleInfo new_angle_info() { return new_closed_shape<AngleInfo>(); }
TangleInfo new_tangle_info() { return new_closed_shape<TangleInfo>(); }
CircleInfo new_circle_info() { return new_closed_shape<CircleInfo>(); }
LineInfo new_line_info() { return new_open_shape<LineInfo>(); }
BezierInfo new_bezier_info() { return new_open_shape<BezierInfo>(); }

// Set up apart from the shape templates, as a text record has one color instead of line and fill
// styles.
WordInfo new_word_info() {
    WordInfo r;
    r.opaque = kTrue;
    r.color = 0;
    r.size = 20;
    r.fontName = "ARIAL";
    return r;
}

LayerInfo new_layer_info() {
    LayerInfo r;
    r.deleted = kFalse;
    r.visible = kTrue;
    r.name = "layer01";
    r.name2 = "layer01";
    return r;
}

KivoInfo new_kivo_info() {
    KivoInfo r;
    r.magic = kKivoMagic;
    r.scale = 1.0f;
    r.width = 0.0f;
    r.height = 0.0f;
    r.layerCount = 1;
    // Element 0 is a filler and the one layer sits at index 1, so layerCount is 1 while each of
    // the four arrays holds two elements. They must stay the same length.
    r.layerDeleted = VbArray<Flag>::of(0, {kFalse, kFalse});
    r.layerVisible = VbArray<Flag>::of(0, {kFalse, kTrue});
    r.layerNames = VbArray<std::string>::of(0, {std::string(), std::string("layer01")});
    r.layerNames2 = VbArray<std::string>::of(0, {std::string(), std::string("layer01")});
    return r;
}

BmapInfo no_bmap_info() {
    BmapInfo r;
    r.hasMap = kFalse;
    r.byteCount = 0;
    // A dimensioned array with one zero byte, which packs to 11 bytes; an undimensioned one would
    // pack to 2.
    r.bytes = VbArray<uint8_t>::of(0, {uint8_t{0}});
    r.mode = BmapTopLeft;
    r.visible = 1;
    return r;
}

}  // namespace records
