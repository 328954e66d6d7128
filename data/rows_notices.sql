-- Information notices of the materials that call for care on the site. The program shows
-- a notice when the material is chosen for a layer, until the user postpones it, and at
-- any time from the layer's number button.

UPDATE Materiaux SET Avertissement =
  'Les panneaux isolants doivent être recouverts d''au moins 300 mm de matériau granulaire '
  || 'avant le passage des engins de chantier, et tenus à l''écart des solvants et des '
  || 'hydrocarbures. Vérifier que leur résistance à la compression convient aux charges '
  || 'prévues et réduire graduellement l''épaisseur d''isolant aux extrémités de la zone '
  || 'isolée, pour éviter un soulèvement différentiel au gel.'
WHERE Cle = 'XPS-50';

UPDATE Materiaux SET Avertissement =
  'Un sol organique (tourbe, terre noire) est très compressible et retient l''eau : on '
  || 'l''excave normalement sous une chaussée. S''il doit rester en place, faire évaluer les '
  || 'tassements et la stabilité de la structure par un spécialiste en géotechnique.'
WHERE Cle = 'SOL-ORG';
