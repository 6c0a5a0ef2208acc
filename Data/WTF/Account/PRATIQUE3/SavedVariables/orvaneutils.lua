
PersoDB = {
	["Ilyanna"] = "Pratique;Horde;UnitName;Ilyanna;UnitLevel;10;Dépeçage;0;Travail du cuir;0;Couture;60;Cuisine;30;Pêche;0;",
}
