// Cheat names for a second measurement of the page's encoding guess
// (encoding_heldout.mjs): written in the languages of the one-byte code
// pages, not by the authors of cheat_names.mjs, and used neither for the
// statistics nor for the corpus. Each language: its code page and names.
export const heldOutNames = {
  es: ['windows-1252', ["Vida infinita", "Daño x4", "Montaña secreta", "Niño invencible", "Munición máxima", "Salto más alto", "Energía infinita", "Desbloquear todos los niveles", "Sin daño al caer", "Pequeño y rápido", "Señor del castillo", "Vida máx", "Año 2000 desbloqueado", "Cañón láser"]],
  it: ['windows-1252', ["Vite infinite", "Velocità più alta", "Più munizioni", "Salute è sempre piena", "Tutte le città", "Perché no", "Energia già carica", "Virtù massima", "Nemici più deboli", "Livello finale già aperto", "Salto più lungo", "Difesa al 100%", "Chiave della città"]],
  pt: ['windows-1252', ["Vidas infinitas", "Poção máxima", "Munição infinita", "Coração cheio", "Nível final", "Não morre", "Dinheiro máximo", "Invencível", "Força total", "Missão completa", "Ação rápida", "Todas as opções", "Mãos de ferro"]],
  nl: ['windows-1252', ["Oneindig leven", "Coördinaten opslaan", "Maximaal geld", "Geen schade", "Alle wapens", "Ideeën voor later", "Onsterfelijk", "België level", "Reünie met vrienden", "Sneller lopen", "Eindbaas verslaan", "Financiële hulp", "Hoog springen", "Sleutels"]],
  lt: ['windows-1257', ["Ąžuolo skydas", "Begalinė gyvybė", "Daugiausia pinigų", "Priešai nepuola", "Visi ginklai", "Amžinas skydas", "Ąsotis pilnas", "Šuolis aukštyn", "Nemirtingumas", "Greitis dvigubas", "Laikrodis sustojęs", "Įveikti bosą", "Ūkis atrakintas", "Žemėlapis"]],
  pl: ['windows-1250', ["Nieskończona amunicja", "Życie bez końca", "Pieniądze", "Wróg się nie rusza", "Skok wyżej", "Łatwy poziom", "Źródło mocy", "Ściana przenikalna", "Ćwiczenia", "Wszystkie bronie", "Moc ognia"]],
  cs: ['windows-1250', ["Nekonečné životy", "Štít navždy", "Všechny zbraně", "Rychlý běh", "Neporazitelnost", "Peníze", "Skok výš", "Žádné poškození", "Úroveň 5", "Příšery stojí"]],
  ro: ['windows-1250', ["Viaţă infinită", "Bani la maxim", "Săritură înaltă", "Toate armele", "Muniţie nelimitată", "Nivel final", "Scut", "Putere", "Invincibil", "Învingător"]],
  hu: ['windows-1250', ["Végtelen élet", "Örök győzelem", "Minden fegyver", "Sok pénz", "Gyors futás", "Erős ütés", "Lőszer", "Szint kiválasztása", "Nincs sérülés", "Repülés"]],
  tr: ['windows-1254', ["Sınırsız can", "Ağır silahlar", "Ölümsüzlük", "Tüm seviyeler", "Çok para", "Hızlı koşu", "Güçlü saldırı", "Düşman durur", "Şifre", "İksir"]],
  lv: ['windows-1257', ["Bezgalīgs laiks", "Neierobežota nauda", "Visi ieroči", "Ātrs skrējiens", "Nemirstība", "Dzīvības", "Lēciens", "Ļoti stiprs", "Šaušana", "Ķēde"]],
  et: ['windows-1257', ["Lõputud elud", "Kõik relvad", "Surematus", "Palju raha", "Kiire jooks", "Ülemus on nõrk", "Hüpe", "Mängija 1", "Võti", "Tase valik"]],
  fr: ['windows-1252', ["Vies infinies", "Sélection du niveau", "Énergie maximale", "Arme à feu", "Invincibilité", "Clé du château", "Tête de mort", "Argent illimité", "Dégâts x2", "Noël"]],
  de: ['windows-1252', ["Unendlich Leben", "Maximale Größe", "Alle Schlüssel", "Unverwundbar", "Schnell laufen", "Höher springen", "Gegner schläft", "Münzen", "Übermacht", "Stärke"]],
  sv: ['windows-1252', ["Oändligt liv", "Alla vapen", "Snabb löpning", "Högt hopp", "Pengar", "Odödlig", "Fiender står still", "Nyckel", "Kraft", "Hälsa"]],
  da: ['windows-1252', ["Uendeligt liv", "Alle våben", "Hurtig løb", "Højt hop", "Penge", "Udødelig", "Fjender står stille", "Nøgle", "Kræfter", "Sundhed"]],
  ca: ['windows-1252', ["Vida infinita", "Munició màxima", "Salt més alt", "Diners", "Invencible", "Nivell final", "Força", "Enemics quiets", "Clau", "Energia"]],
  is: ['windows-1252', ["Óendanlegt líf", "Öll vopn", "Hraðari hlaup", "Peningar", "Ódauðlegur", "Lykill", "Styrkur", "Óvinir standa kyrrir", "Heilsa", "Þrautir"]],
};
