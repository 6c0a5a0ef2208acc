
PersoDB = {
	["Morgash"] = "Pratique;Horde;UnitName;Morgash;UnitLevel;15;Dépeçage;0;Travail du cuir;0;Couture;0;Cuisine;75;Pêche;120;",
}
