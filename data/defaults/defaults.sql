-- The default system of a new system: an R-22 system sized by the handbook
-- method, with all three lines in use, every value inside the limits of the
-- entry fields (design 40 F suction and 105 F condensing, the minimum-load
-- conditions at their defaults). A new project is made from this row, and its
-- system bears the program's default system name (text 307).
INSERT INTO Systems (
  sSystemName, nRefrigTypeIndex, nPipeSizingMethod, nPipeMaterialIndex,
  nSuctionLineUsed, nDischargeLineUsed, nLiquidLineUsed,
  fSystemCapacity, fSystemSST, fSystemSCT, fMinSystemCapacity,
  nCalculateCharge, fMfgCharge, fMfgChargeLineLength,
  fSuctionMaxLPD, fSuctionLineLength, fsuctionRiserLength, fSuctionEqLength, fSuctionPDrop,
  fSuctionMinSST, fSuctionSuperheat, fSuctionLiquidTemp,
  nSuction90LRHorizontal, nSuction90LRVertical,
  fDischargeMaxLPD, fDischargeLineLength, fDischargeRiserLength, fDischargeEqLength,
  fDischargePDrop, fDischargeMinSST, fDischargeMinSCT, fDischargeMinGSH,
  nDischarge90LRHorizontal, nDischarge90LRVertical,
  fLiquidMaxLPD, fLiquidLineLength, fLiquidRiserLength, fLiquidVerticalDrop, fLiquidEqLength,
  fLiquidPDrop, nLiquidSV, nLiquidFD, nLiquidSG, nLiquid90LRHorizontal,
  nResultsDirty, nUserModified)
VALUES (
  'System', 0, 1, 0,
  -1, -1, -1,
  10.0, 40.0, 105.0, 5.0,
  0, 20.0, 25.0,
  2.0, 100.0, 20.0, 0.0, 0.0,
  30.0, 15.0, 90.0,
  4, 2,
  1.0, 50.0, 10.0, 0.0,
  0.0, 30.0, 105.0, 30.0,
  4, 2,
  1.0, 50.0, 0.0, 0.0, 0.0,
  0.0, 1, 1, 1, 4,
  -1, 0);

-- Preferences of a new project: double risers by Method A; the handbook
-- method for R-22, R-134a and R-717, the fitted-curve method for R-410a.
INSERT INTO Preferences (nDoubleRiserConfig, nR22Method, nR134aMethod, nR410aMethod, nR717Method)
VALUES (0, 1, 1, 0, 1);
