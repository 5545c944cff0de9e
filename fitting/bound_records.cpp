/*
 * Turns the bounds of quantities into the records a plug-in reads. Fixed and relative bounds are
 * written once as numbers; a bound given by another quantity is reached through a pointer into
 * references_, whose slots hold 0 until RefreshReferences fills them from the model.
 */
#include "fitting/bound_records.h"

#include <cstring>

namespace plexa {

BoundRecords::BoundRecords(const std::vector<BoundedQuantity>& quantities, const std::vector<double>& centres)
    : quantities_(quantities), records_(quantities.size()), references_(2 * quantities.size(), 0.0) {
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    const FitParameter& bounds = quantities[i].bounds;
    OptParamRecord& record = records_[i];
    // The bytes the interface leaves to the host stay zero.
    std::memset(&record, 0, sizeof record);
    record.lowerExclusive = bounds.minIneq ? 1 : 0;
    record.upperExclusive = bounds.maxIneq ? 1 : 0;
    // Quantity 3 uses slots 6 and 7. The vector gets its full size beforehand, because growing it
    // would move the storage under these pointers.
    record.lowerRef = &references_[2 * i];
    record.upperRef = &references_[2 * i + 1];
    // Here lowerValue carries the centre and upperValue the fraction: centre 50 and maxD 0.2 mean
    // 40 to 60. The continue keeps the switches below from overwriting both kinds.
    if (bounds.maxType == FitParameter::RelativeRange) {
      record.lowerKind = record.upperKind = BoundRelative;
      record.lowerValue = centres[i];
      record.upperValue = bounds.maxD;
      continue;
    }
    switch (bounds.minType) {
      case FitParameter::LowerNumber:
        record.lowerKind = BoundFixed;
        record.lowerValue = bounds.minD;
        break;
      case FitParameter::LowerItem:
        record.lowerKind = BoundReference;
        break;
      default:
        record.lowerKind = BoundNone;
    }
    switch (bounds.maxType) {
      case FitParameter::UpperNumber:
        record.upperKind = BoundFixed;
        record.upperValue = bounds.maxD;
        break;
      case FitParameter::UpperItem:
        record.upperKind = BoundReference;
        break;
      default:
        record.upperKind = BoundNone;
    }
  }
}

// Writes values only; the records' pointers stay as they are, so no record is rebuilt.
void BoundRecords::RefreshReferences(const Model& model) {
  for (std::size_t i = 0; i < quantities_.size(); ++i) {
    if (quantities_[i].lowerItem) references_[2 * i] = SettingValue(model, *quantities_[i].lowerItem);
    if (quantities_[i].upperItem) references_[2 * i + 1] = SettingValue(model, *quantities_[i].upperItem);
  }
}

}  // namespace plexa
