
PersoDB = {
	["Grokmar"] = "Pratique;Horde;UnitName;Grokmar;UnitLevel;12;Dépeçage;0;Travail du cuir;0;Couture;45;Cuisine;0;Pêche;0;",
}
